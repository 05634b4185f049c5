#pragma once
// The hand-written evaluation of positions with kings only (no net is trained on them).
#include "board/board.h"

namespace korvel {

constexpr Bitboard kRimSquares = 0xE0919107u;     // squares 2-4, 12, 13, 16, 20, 21, 24, 29-31
constexpr Bitboard kCentreSquares = 0x00666600u;  // squares 10, 11, 14, 15, 18, 19, 22, 23
constexpr Bitboard kDoubleCorners = 0x11000088u;  // squares 1, 5, 28, 32

// Score from White's point of view.
int AllKingsEval(const Board& board);

}  // namespace korvel
