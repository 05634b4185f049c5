#include <gtest/gtest.h>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/perft.h"

namespace korvel {
namespace {

TEST(Perft, StartPositionMatchesPublishedCounts) {
  const std::uint64_t expected[] = {7, 49, 302, 1469, 7361, 36768, 179740, 845931};
  Board board{};
  SetStartPosition(board);
  for (int depth = 1; depth <= 8; ++depth) EXPECT_EQ(Perft(board, depth), expected[depth - 1]) << depth;
}

// Walks the whole tree and checks the incremental key and the invariants after every move.
std::uint64_t CheckedWalk(const Board& board, int depth) {
  if (depth == 0) return 1;
  MoveList list;
  GenerateMoves(board, list);
  std::uint64_t leaves = 0;
  for (int i = 0; i < list.count; ++i) {
    Board child = board;
    ApplyMove(child, list.moves[i]);
    if (!BoardIsConsistent(child)) {
      ADD_FAILURE() << "inconsistent board after a move";
      return 0;
    }
    leaves += CheckedWalk(child, depth - 1);
  }
  return leaves;
}

TEST(Perft, IncrementalKeyAndInvariantsHoldAlongTheTree) {
  Board board{};
  SetStartPosition(board);
  EXPECT_EQ(CheckedWalk(board, 7), 179740u);
}

TEST(Perft, KingPositionsKeepInvariants) {
  // Positions rich in kings, multi-captures and crownings.
  const char* fens[] = {"B:WK2,8,12,14,32:B5,23,K25,K26.", "W:WK2,10,12,14:B3,5,23,K30,K32.",
                        "B:WK6,7,10,20,21,22,28:B1,5,8,11,12,K15.", "B:WK3,6,13,20:B4,5,23,27."};
  for (const char* fen : fens) {
    Board board{};
    ASSERT_TRUE(ReadFen(fen, board));
    EXPECT_EQ(CheckedWalk(board, 6), Perft(board, 6)) << fen;
  }
}

// Divide splits Perft by the root's moves: every generated move once, in generation order, with
// the leaves below it adding up to the whole count (1 a move at depth 1).
TEST(Perft, DivideSplitsTheCountByRootMove) {
  const char* fens[] = {"B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.",
                        "B:WK2,8,12,14,32:B5,23,K25,K26.", "W:WK2,10,12,14:B3,5,23,K30,K32."};
  for (const char* fen : fens) {
    Board board{};
    ASSERT_TRUE(ReadFen(fen, board));
    MoveList list;
    GenerateMoves(board, list);
    for (int depth = 1; depth <= 5; ++depth) {
      const std::vector<MoveLeaves> split = Divide(board, depth);
      ASSERT_EQ(static_cast<int>(split.size()), list.count) << fen;
      std::uint64_t total = 0;
      for (int i = 0; i < list.count; ++i) {
        EXPECT_EQ(split[i].move, list.moves[i]) << fen;
        if (depth == 1) {
          EXPECT_EQ(split[i].leaves, 1u) << fen;
        }
        total += split[i].leaves;
      }
      EXPECT_EQ(total, Perft(board, depth)) << fen << " depth " << depth;
    }
  }
}

}  // namespace
}  // namespace korvel
