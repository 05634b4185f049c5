#pragma once
// Move text with square numbers: "9-14" for a step, "1x10" for a capture (start and final square).
#include <string>

#include "board/move.h"

namespace korvel {

std::string MoveText(Move move);

// Each move's text followed by two blanks (principal variations).
std::string LineText(const Move* moves, int count);

}  // namespace korvel
