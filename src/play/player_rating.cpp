/*
 * Tallies results per level, estimates a rating from the tallies and suggests when to move up.
 * AddResult feeds both the totals and a bounded list of recent games; SuggestedLevel tries the
 * recent run first and falls back on EstimateRating. Levels count from 1, so level n sits at index
 * n - 1 in the tallies and in the ratings passed in.
 */
#include "play/player_rating.h"

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {

constexpr double kPriorWidth = 350;  // the prior's standard deviation, in rating points
constexpr int kConvincingRun = 3;
// Turns the 400-point scale, where 400 points mean odds of 10 to 1, into natural logarithms for
// the derivatives below.
const double kEloSlope = std::log(10.0) / 400;

}  // namespace

int PlayerResults::Games() const {
  int games = 0;
  for (const LevelScore& score : levels) games += score.Games();
  return games;
}

void AddResult(PlayerResults& results, int level, Outcome outcome) {
  if (level < 1) return;
  // A first result at level 3 creates three entries, the lower two without games.
  if (static_cast<int>(results.levels.size()) < level) results.levels.resize(level);
  LevelScore& score = results.levels[level - 1];
  (outcome == Outcome::kWin ? score.wins : outcome == Outcome::kDraw ? score.draws : score.losses) += 1;
  results.recent.push_back({level, outcome});
  if (static_cast<int>(results.recent.size()) > kRecentResults) results.recent.erase(results.recent.begin());
}

RatingEstimate EstimateRating(const PlayerResults& results, std::span<const int> levelRatings) {
  // The games as (opponent rating, points, games) per level; the prior's centre is the mean
  // opponent, so a player who only meets strong levels starts near them.
  double games = 0, opponents = 0;
  const int counted =
      std::min(static_cast<int>(results.levels.size()), static_cast<int>(levelRatings.size()));
  for (int i = 0; i < counted; ++i) {
    games += results.levels[i].Games();
    opponents += results.levels[i].Games() * static_cast<double>(levelRatings[i]);
  }
  RatingEstimate estimate;
  // Without a counted game the centre would be 0 / 0.
  if (games == 0) return estimate;
  const double centre = opponents / games;
  // Newton's method on the log-likelihood plus the prior: concave, so it settles in a few steps.
  double r = centre, curvature = 0;
  for (int step = 0; step < 50; ++step) {
    // The prior's share pulls r back to the centre and keeps the curvature above zero, so a player
    // with nothing but wins still gets a finite rating.
    double slope = -(r - centre) / (kPriorWidth * kPriorWidth);
    curvature = 1 / (kPriorWidth * kPriorWidth);
    for (int i = 0; i < counted; ++i) {
      const LevelScore& score = results.levels[i];
      if (score.Games() == 0) continue;
      // Equal ratings give 0.5; an opponent 400 points above r gives 1/11, about 0.09.
      const double expected = 1 / (1 + std::pow(10.0, (levelRatings[i] - r) / 400));
      const double points = score.wins + 0.5 * score.draws;
      slope += kEloSlope * (points - score.Games() * expected);
      curvature += kEloSlope * kEloSlope * score.Games() * expected * (1 - expected);
    }
    const double move = slope / curvature;
    // One win against a level rated 0 moves r from 0 to about 175 in the first step; the clamp
    // limits a step to 400 points.
    r += std::fmax(-400.0, std::fmin(400.0, move));
    if (std::fabs(move) < 0.01) break;
  }
  estimate.known = true;
  estimate.rating = r;
  // More games raise the curvature and narrow the deviation, which starts below the prior's 350.
  estimate.deviation = 1 / std::sqrt(curvature);
  return estimate;
}

int SuggestedLevel(const PlayerResults& results, std::span<const int> levelRatings, int level,
                   bool measured) {
  const int next = level + 1;
  if (level < 1 || next > static_cast<int>(levelRatings.size())) return 0;
  // The run: the last games, all at this level.
  int run = 0, wins = 0;
  for (auto it = results.recent.rbegin(); it != results.recent.rend() && it->level == level; ++it) {
    ++run;
    // Older games lengthen the run but not the wins: three wins after a loss at this level still
    // suffice.
    if (run <= kConvincingRun && it->outcome == Outcome::kWin) ++wins;
  }
  if (run >= kConvincingRun && wins == kConvincingRun) return next;
  if (!measured) return 0;
  const bool enough =
      static_cast<int>(results.levels.size()) >= level && results.levels[level - 1].Games() >= kConvincingRun;
  const RatingEstimate estimate = EstimateRating(results, levelRatings);
  // The next level must lie below the estimate by more than two deviations: 700 with deviation 100
  // passes a rating of 499, not 500.
  if (enough && estimate.known && estimate.rating - 2 * estimate.deviation > levelRatings[next - 1])
    return next;
  return 0;
}

char OutcomeLetter(Outcome outcome) {
  return outcome == Outcome::kWin ? 'W' : outcome == Outcome::kDraw ? 'D' : 'L';
}

// Reads back what OutcomeLetter writes; any other character, lower case included, leaves `outcome`
// untouched.
bool OutcomeOfLetter(char letter, Outcome& outcome) {
  switch (letter) {
    case 'W':
      outcome = Outcome::kWin;
      return true;
    case 'D':
      outcome = Outcome::kDraw;
      return true;
    case 'L':
      outcome = Outcome::kLoss;
      return true;
    default:
      return false;
  }
}

}  // namespace korvel
