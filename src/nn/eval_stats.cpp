/*
 * Holds the shared evaluation counters and zeroes them one by one; a search still bumping them can
 * write an old count back.
 */
#include "nn/eval_stats.h"

namespace korvel {

EvalStats evalStats;

void ClearEvalStats() {
  evalStats.rootPhase.store(0);
  evalStats.evaluations.store(0);
  for (auto& row : evalStats.phaseCount)
    for (auto& counter : row) counter.store(0);
  for (auto& row : evalStats.netPieces)
    for (auto& counter : row) counter.store(0);
  for (auto& counter : evalStats.netEvaluations) counter.store(0);
  evalStats.allKings.store(0);
}

}  // namespace korvel
