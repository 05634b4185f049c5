/*
 * Counts move-tree leaves by recursion, applying each move to a fresh copy of the board so that
 * nothing has to be undone.
 */
#include "board/perft.h"

#include "board/apply_move.h"

namespace korvel {

std::uint64_t Perft(const Board& board, int depth) {
  if (depth <= 0) return 1;
  if (depth == 1) return static_cast<std::uint64_t>(CountMoves(board));
  MoveList list;
  GenerateMoves(board, list);
  // Stays 0 when the side to move has no move: a game that ends early adds no leaves.
  std::uint64_t leaves = 0;
  for (int i = 0; i < list.count; ++i) {
    Board child = board;
    ApplyMove(child, list.moves[i]);
    leaves += Perft(child, depth - 1);
  }
  return leaves;
}

std::vector<MoveLeaves> Divide(const Board& board, int depth) {
  MoveList list;
  GenerateMoves(board, list);
  std::vector<MoveLeaves> split;
  for (int i = 0; i < list.count; ++i) {
    Board child = board;
    ApplyMove(child, list.moves[i]);
    // At depth 1 this calls Perft with 0, which returns 1 for the move itself.
    split.push_back({list.moves[i], Perft(child, depth - 1)});
  }
  return split;
}

}  // namespace korvel
