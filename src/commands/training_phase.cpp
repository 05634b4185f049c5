/*
 * Finds a board's training phase by searching kTrainingPhases for its net phase.
 */
#include "commands/training_phase.h"

namespace korvel {

int TrainingPhase(const Board& board) {
  const Phase phase = PhaseOf(board);
  for (int t = 0; t < kTrainingPhaseCount; ++t)
    if (kTrainingPhases[t] == phase) return t;
  return kNoTrainingPhase;
}

}  // namespace korvel
