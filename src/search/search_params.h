#pragma once
// The tunable constants of the node search, with built-in defaults that "search_params.txt" may
// override at engine start-up, and the late-move-reduction table derived from them.
#include <cstdint>
#include <string>

namespace korvel {

constexpr int kReductionSize = 129;  // depths and move numbers 0 to 128

struct SearchParams {
  SearchParams();

  int pruneMargin = 28;          // verified static cut: how far above beta the evaluation must be
  int pruneVerifyReduction = 5;  // depth taken off the verification search
  int lmrMoveCount = 2;          // first tried-move number that may be reduced
  int lmrDivisor = 150;          // scales the reduction table
  int lmpDepth = 3;              // deepest depth with late move pruning; 0 or less turns it off
  int lmpBase = 5;               // moves kept before late move pruning starts (plus depth squared)
  float iterationTime = 0.7f;    // share of the time limit after which no new iteration starts
  int threads = 0;               // search threads when above 0 (the start-up caps it at 64)
  bool loaded = false;           // the file was opened
  std::string description;       // the overrides read, for the engine report
  std::string refused;           // lines whose value was refused, for the engine report
  std::uint8_t reduction[kReductionSize][kReductionSize];  // by [depth][tried moves]
};

// The engine's one record, built before the program's entry runs.
extern SearchParams searchParams;

// Reads the overrides from a text file; false when it cannot be opened, leaving `params` as it was.
// On success sets loaded and rebuilds the reduction table. Each line holds a name and a number;
// "#" starts a comment that runs to the end of its line. A value that makes no sense for its
// parameter (a negative margin, a share of time that is not above 0) leaves the parameter as it
// was and is listed in `refused` with its line number.
bool LoadSearchParams(SearchParams& params, const std::string& path);
inline bool LoadSearchParams(const std::string& path) { return LoadSearchParams(searchParams, path); }

// reduction[d][m] = 1 + ln(max(d,1)) ln(m) 100 / lmrDivisor, 1 for m = 0 or lmrDivisor <= 0.
void BuildReductionTable(SearchParams& params);

}  // namespace korvel
