/*
 * Follows a capture's path entries from the first landing square to the last.
 */
#include "board/move.h"

#include "board/squares.h"

namespace korvel {

int FinalSquare(Move m) {
  int square = MoveTo(m);
  for (int k = 1; k < MoveJumps(m); ++k) square += kJumpOffset[PathDirection(m, k)];
  return square;
}

}  // namespace korvel
