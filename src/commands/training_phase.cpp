#include "commands/training_phase.h"

#include "nn/net_choice.h"

namespace korvel {

int TrainingPhase(const Board& board) {
  if (!HasMen(board)) return kNoTrainingPhase;
  const int pieces = board.pieceCount[0] + board.pieceCount[1];
  if (pieces < 7) return 3;
  if (pieces <= 8) return 2;
  if (board.kings != 0) return 1;
  if (pieces <= 16) return 4;
  return 0;
}

}  // namespace korvel
