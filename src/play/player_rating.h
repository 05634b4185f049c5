#pragma once
// The player's own record against the computer's levels: wins, draws and losses per level, the
// last few results in order, and the rating they give on the ladder's own scale (the levels'
// ratings relative to level 1, as the ladder measured them). The estimate is the Elo model's
// most likely rating for these results, drawn gently towards the levels played (a prior 350
// points wide), with its standard deviation from the curvature there: few games give a wide
// interval, many a narrow one. No human scale is claimed.
#include <span>
#include <string>
#include <vector>

namespace korvel {

enum class Outcome { kWin, kDraw, kLoss };  // the player's

struct LevelScore {
  int wins = 0, draws = 0, losses = 0;
  int Games() const { return wins + draws + losses; }
  bool operator==(const LevelScore&) const = default;
};

struct RecentResult {
  int level = 0;
  Outcome outcome = Outcome::kDraw;
  bool operator==(const RecentResult&) const = default;
};

inline constexpr int kRecentResults = 10;

struct PlayerResults {
  std::vector<LevelScore> levels;    // [level - 1]
  std::vector<RecentResult> recent;  // oldest first, at most kRecentResults
  int Games() const;
  bool operator==(const PlayerResults&) const = default;
};

// Counts a finished game against `level` (1 and up).
void AddResult(PlayerResults& results, int level, Outcome outcome);

struct RatingEstimate {
  bool known = false;    // false before the first game
  double rating = 0;     // on the ladder's scale
  double deviation = 0;  // one standard deviation; about 95% lie within two
};

// `levelRatings[i]`: the rating of level i + 1. Levels beyond it are not counted.
RatingEstimate EstimateRating(const PlayerResults& results, std::span<const int> levelRatings);

// After a game at `level`: the next level up when the run there is convincing (the last three
// games at it, one after the other, all won; or, with `measured` ratings, the estimate's lower
// 95% bound above the next level's rating after at least three games at this one), else 0.
int SuggestedLevel(const PlayerResults& results, std::span<const int> levelRatings, int level,
                   bool measured = true);

// "W", "D" or "L"; and back (false for anything else).
char OutcomeLetter(Outcome outcome);
bool OutcomeOfLetter(char letter, Outcome& outcome);

}  // namespace korvel
