#pragma once
// The score of a match from one side's point of view and the Elo difference it implies, with a
// 95% interval from the spread of the single games' scores.
#include <string>

namespace korvel::tool {

struct MatchTally {
  int wins = 0;
  int draws = 0;
  int losses = 0;
  int Games() const { return wins + draws + losses; }
  double Score() const;  // (wins + draws / 2) / games; 0.5 before any game
};

// -400 log10(1/score - 1), held within +/-999 (a score of 0 or 1 gives -999 or +999).
double EloFromScore(double score);

struct EloEstimate {
  double elo = 0;
  double low = 0;  // the 95% interval's ends
  double high = 0;
};

// The interval is the Elo of score +/- 1.96 standard errors, where the error comes from the
// per-game scores 1, 1/2 and 0 about their mean.
EloEstimate EstimateElo(const MatchTally& tally);

// "match : wins W draws D losses L score 0.xxxx elo +E.E low -L.L high +H.H"
std::string SummaryLine(const MatchTally& tally);

}  // namespace korvel::tool
