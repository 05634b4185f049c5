#pragma once
// Leaf count of the move tree to a fixed depth, counting the last ply in bulk.
#include <cstdint>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"

namespace korvel {

std::uint64_t Perft(const Board& board, int depth);

struct MoveLeaves {
  Move move;
  std::uint64_t leaves;
};

// Perft split by the root's moves, in generation order: each move with the leaves below it to
// `depth` plies from the board (1 each at depth 1). The leaves add up to Perft(board, depth).
std::vector<MoveLeaves> Divide(const Board& board, int depth);

}  // namespace korvel
