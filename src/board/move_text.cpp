/*
 * Turns moves into text with square numbers, singly or as a line.
 */
#include "board/move_text.h"

#include "board/squares.h"

namespace korvel {

std::string MoveText(Move move) {
  const bool capture = IsCapture(move);
  // For a capture, MoveTo gives just the first landing square, so a multiple jump needs its path
  // followed.
  const int last = capture ? FinalSquare(move) : MoveTo(move);
  return std::to_string(SquareOfBit(MoveFrom(move))) + (capture ? "x" : "-") +
         std::to_string(SquareOfBit(last));
}

std::string LineText(const Move* moves, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += MoveText(moves[i]) + "  ";
  return text;
}

}  // namespace korvel
