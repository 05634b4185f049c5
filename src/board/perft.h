#pragma once
// Leaf count of the move tree to a fixed depth, counting the last ply in bulk.
#include <cstdint>

#include "board/board.h"
#include "board/movegen.h"

namespace korvel {

std::uint64_t Perft(const Board& board, int depth);

}  // namespace korvel
