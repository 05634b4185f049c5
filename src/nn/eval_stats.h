#pragma once
// Process-wide evaluation counters for the console commands that report them. Every search
// thread bumps them without locks: a lost increment only blurs a statistic, so each bump is a
// relaxed load and store rather than a locked add (which would cost every evaluation).
#include <atomic>
#include <cstdint>

namespace korvel {

using EvalCounter = std::atomic<std::uint64_t>;

struct EvalStats {
  std::atomic<bool> enabled{false};
  std::atomic<int> rootPhase{0};  // phase of the root of the current console search, 0 .. 5
  EvalCounter evaluations{0};
  EvalCounter phaseCount[6][6] = {};   // [root phase][evaluated position's phase]
  EvalCounter netPieces[32][25] = {};  // [net index][total pieces]
  EvalCounter netEvaluations[6] = {};  // [root phase]
  EvalCounter allKings{0};
};

extern EvalStats evalStats;

inline void Bump(EvalCounter& counter) {
  counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// Sets every counter back to 0 (rootPhase too) and leaves `enabled` as it is.
void ClearEvalStats();

}  // namespace korvel
