#include "match_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korvel::tool {
namespace {

constexpr double kEloLimit = 999;
constexpr double kNormal95 = 1.96;

}  // namespace

double MatchTally::Score() const {
  const int games = Games();
  return games == 0 ? 0.5 : (wins + 0.5 * draws) / games;
}

double EloFromScore(double score) {
  if (!(score > 0)) return -kEloLimit;
  if (!(score < 1)) return kEloLimit;
  // Adding 0 turns the -0 of an even score into 0, which prints with a plus sign.
  return std::clamp(-400 * std::log10(1 / score - 1), -kEloLimit, kEloLimit) + 0.0;
}

EloEstimate EstimateElo(const MatchTally& tally) {
  const double s = tally.Score();
  const double n = tally.Games();
  EloEstimate estimate;
  estimate.elo = EloFromScore(s);
  if (n == 0) return estimate;
  const double variance =
      (tally.wins * (1 - s) * (1 - s) + tally.draws * (0.5 - s) * (0.5 - s) + tally.losses * s * s) / n;
  const double margin = kNormal95 * std::sqrt(variance / n);
  // Beyond 0 or 1 the conversion has no value; EloFromScore holds those ends at the limits.
  estimate.low = EloFromScore(s - margin);
  estimate.high = EloFromScore(s + margin);
  return estimate;
}

std::string SummaryLine(const MatchTally& tally) {
  const EloEstimate estimate = EstimateElo(tally);
  char line[160];
  std::snprintf(line, sizeof line,
                "match : wins %d draws %d losses %d score %.4f elo %+.1f low %+.1f high %+.1f", tally.wins,
                tally.draws, tally.losses, tally.Score(), estimate.elo, estimate.low, estimate.high);
  return line;
}

}  // namespace korvel::tool
