#include "game_records/move_path.h"

#include <algorithm>

#include "board/squares.h"

namespace korvel {

MovePath LandingPath(Move move) {
  MovePath path{};
  path.bits[0] = MoveTo(move);
  if (!IsCapture(move)) {
    path.count = 1;
    return path;
  }
  // The jump-count field can hold up to 15, but the word only has room for nine jumps' worth of
  // directions; a word that claims more is not a move the generator made.
  path.count = std::min(MoveJumps(move), kMaxJumps);
  for (int k = 1; k < path.count; ++k) path.bits[k] = path.bits[k - 1] + kJumpOffset[PathDirection(move, k)];
  return path;
}

}  // namespace korvel
