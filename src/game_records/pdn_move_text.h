#pragma once
// PDN text of one move: "11-15" for a plain move, "1x10x19x28" for a capture with every landing
// square, so that a reader can tell apart two captures with the same start and end.
#include <string>

#include "board/move.h"

namespace korvel {

std::string PdnMoveText(Move move);

}  // namespace korvel
