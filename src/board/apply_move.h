#pragma once
// Applying moves to a board. Moves are trusted: one not generated for this board corrupts it.
#include "board/board.h"
#include "board/move.h"

namespace korvel {

// Returns true for an irreversible move (a man move or a capture), false for a plain king move.
bool ApplyMove(Board& board, Move move);

// One jump of a capture, for move input by single clicks: moves the piece of `side` with piece
// `code` from `from` to `to` and removes the jumped piece. Side to move, quietKingMoves and
// crowning are left alone.
void ApplyJumpStep(Board& board, int from, int to, int code, int side);

// The square jumped over between landing squares a and b.
constexpr int JumpedSquare(int a, int b) {
  const int middle = (a + b) / 2;
  return middle + ((0x0F0F0F0Fu >> middle) & 1);
}

}  // namespace korvel
