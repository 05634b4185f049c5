/*
 * Builds a move's text from its start square and the squares of its LandingPath, putting "x"
 * before each one for captures, "-" otherwise.
 */
#include "game_records/pdn_move_text.h"

#include "board/squares.h"
#include "game_records/move_path.h"

namespace korvel {

std::string PdnMoveText(Move move) {
  std::string text = std::to_string(SquareOfBit(MoveFrom(move)));
  const MovePath path = LandingPath(move);
  const char separator = IsCapture(move) ? 'x' : '-';
  for (int k = 0; k < path.count; ++k) {
    text += separator;
    text += std::to_string(SquareOfBit(path.bits[k]));
  }
  return text;
}

}  // namespace korvel
