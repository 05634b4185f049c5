#pragma once
// The 32-bit move word and the fixed-size move list.
//
//   bits 0-4   from (bit index)
//   bits 5-9   to: destination of a simple move, first landing square of a capture
//   bits 10-13 jump count (0 for a simple move)
//   bits 15-30 captures: direction of the 2nd jump in 15-16, the 3rd in 17-18, ...
//   bits 20-21 simple moves: direction of the step
//
// Nine jumps fit (the first plus eight path entries), and no capture on this board can be longer:
// a jumped piece is always the midpoint of two landing squares, and all landing squares of one
// sequence share one colour class of the 4x4 sub-lattice, whose midpoints that are not on the
// board's edge number exactly nine (see CaptureSequencesFitTheMoveWord in the tests).
#include <cstdint>

namespace korvel {

using Move = std::uint32_t;
constexpr Move kNoMove = 0;
constexpr int kMaxMoves = 128;
constexpr int kMaxJumps = 9;

constexpr int MoveFrom(Move m) { return static_cast<int>(m & 31); }
constexpr int MoveTo(Move m) { return static_cast<int>((m >> 5) & 31); }
constexpr int MoveJumps(Move m) { return static_cast<int>((m >> 10) & 15); }
constexpr bool IsCapture(Move m) { return MoveJumps(m) != 0; }
// Direction of jump k (k >= 1) of a capture.
constexpr int PathDirection(Move m, int k) { return static_cast<int>((m >> (15 + 2 * (k - 1))) & 3); }

constexpr Move MakeSimpleMove(int from, int to, int direction) {
  return static_cast<Move>(from) | (static_cast<Move>(to) << 5) | (static_cast<Move>(direction) << 20);
}

// The square a capture ends on: the first landing square plus one jump offset per path entry.
int FinalSquare(Move m);

struct MoveList {
  int count;
  int captureCount;  // equal to count for captures, 0 for simple moves
  Move scratch;      // the capture sequence being built
  Move moves[kMaxMoves];
};

}  // namespace korvel
