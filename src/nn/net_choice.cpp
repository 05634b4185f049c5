/*
 * Sorts a position by total piece count, presence of kings and side to move, giving a phase or a
 * net index. With 12 pieces, no kings and White to move, the index is 3 + 1 = 4.
 */
#include "nn/net_choice.h"

namespace korvel {

Phase PhaseOf(const Board& board) {
  const int total = board.pieceCount[0] + board.pieceCount[1];
  if (!HasMen(board)) return kPhaseAllKings;
  if (total < 7) return kPhaseLateEnd;
  if (total <= 8) return kPhaseEnd;
  if (board.kings) return kPhaseMid;
  return total <= 16 ? kPhaseEarlyMid : kPhaseEarly;
}

int NetIndexFor(const Board& board) {
  const int total = board.pieceCount[0] + board.pieceCount[1];
  if (total < 7) return 0;
  int index;
  if (total <= 8)
    index = 7;
  else if (board.kings)
    index = 5;
  else
    index = total <= 16 ? 3 : 1;
  return index + (board.sideToMove == kWhite ? 1 : 0);
}

}  // namespace korvel
