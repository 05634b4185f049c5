#include "book/book_moves.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "board/apply_move.h"
#include "board/movegen.h"

namespace korvel {
namespace {

std::uint64_t KeyAfter(const Board& board, Move move) {
  Board after = board;
  ApplyMove(after, move);
  return after.hashKey;
}

class BookMovesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStartPosition(blackToMove);
    GenerateMoves(blackToMove, blackMoves);
    whiteToMove = blackToMove;
    ApplyMove(whiteToMove, blackMoves.moves[2]);
    GenerateMoves(whiteToMove, whiteMoves);
    ASSERT_GE(blackMoves.count, 4);
    ASSERT_GE(whiteMoves.count, 4);
  }

  // Books the positions after the first moves of `moves` with `values`.
  void Book(const Board& board, const MoveList& moves, const std::vector<int>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
      AddBookPosition(*book, KeyAfter(board, moves.moves[i]), values[i], true);
  }

  std::unique_ptr<OpeningBook> book = std::make_unique<OpeningBook>();
  Board blackToMove{}, whiteToMove{};
  MoveList blackMoves{}, whiteMoves{};
};

TEST_F(BookMovesTest, ListsBookedMovesInGenerationOrder) {
  AddBookPosition(*book, KeyAfter(whiteToMove, whiteMoves.moves[3]), -4, true);
  AddBookPosition(*book, KeyAfter(whiteToMove, whiteMoves.moves[1]), 2, true);
  AddBookPosition(*book, whiteToMove.hashKey, 9, true);  // the position itself, reached by Black's move
  Move moves[kMaxMoves];
  int values[kMaxMoves];
  ASSERT_EQ(BookMoves(*book, whiteToMove, moves, values), 2);
  EXPECT_EQ(moves[0], whiteMoves.moves[1]);
  EXPECT_EQ(values[0], 2);
  EXPECT_EQ(moves[1], whiteMoves.moves[3]);
  EXPECT_EQ(values[1], -4);
  ASSERT_EQ(BookMoves(*book, blackToMove, moves, values), 1);
  EXPECT_EQ(moves[0], blackMoves.moves[2]);
  EXPECT_EQ(values[0], 9);
}

// Finds a seed whose first draws modulo `count` are `wanted`.
unsigned SeedDrawing(const std::vector<int>& wanted, int count) {
  for (unsigned seed = 1;; ++seed) {
    std::srand(seed);
    bool matches = true;
    for (const int draw : wanted) matches = matches && std::rand() % count == draw;
    if (matches) return seed;
  }
}

TEST_F(BookMovesTest, WeakerPicksAreDrawnAgainUpToTwice) {
  // White's candidates in generation order: the +3 move (index 0) and the +1 move (index 1); the
  // -2 move is Black's.
  Book(whiteToMove, whiteMoves, {3, 1, -2});
  const struct {
    std::vector<int> draws;
    int value;
  } cases[] = {
      {{0}, 3},        // the best at once
      {{1, 0}, 3},     // +1 is drawn again
      {{1, 1, 0}, 3},  // +1 is below 3 - 1, so a third draw
      {{1, 1, 1}, 1},  // the third draw is final
  };
  for (const auto& c : cases) {
    const unsigned seed = SeedDrawing(c.draws, 2);
    std::srand(seed);
    Move move = kNoMove;
    EXPECT_EQ(ChooseBookMove(*book, whiteToMove, move), c.value) << seed;
    EXPECT_EQ(move, whiteMoves.moves[c.value == 3 ? 0 : 1]);
    // Exactly the listed draws were used: the next number is the one after them.
    std::srand(seed);
    for (std::size_t i = 0; i < c.draws.size(); ++i) std::rand();
    const int next = std::rand();
    std::srand(seed);
    ChooseBookMove(*book, whiteToMove, move);
    EXPECT_EQ(std::rand(), next) << c.draws.size();
  }
}

TEST_F(BookMovesTest, BestMinusOneGetsOnlyTwoDraws) {
  Book(whiteToMove, whiteMoves, {3, 2});
  const unsigned seed = SeedDrawing({1, 1, 0}, 2);
  std::srand(seed);
  Move move = kNoMove;
  EXPECT_EQ(ChooseBookMove(*book, whiteToMove, move), 2);
  EXPECT_EQ(move, whiteMoves.moves[1]);
}

TEST_F(BookMovesTest, EachSideOnlyPlaysTowardsItsOwnValues) {
  Book(blackToMove, blackMoves, {3, 1, -2});
  std::srand(7);
  for (int i = 0; i < 50; ++i) {
    Move move = kNoMove;
    EXPECT_EQ(ChooseBookMove(*book, blackToMove, move), -2);
    EXPECT_EQ(move, blackMoves.moves[2]);
  }

  Book(whiteToMove, whiteMoves, {-1, -5});
  Move untouched = 0xABCDu;
  EXPECT_EQ(ChooseBookMove(*book, whiteToMove, untouched), kNoBookValue);
  EXPECT_EQ(untouched, 0xABCDu);
}

TEST_F(BookMovesTest, ZeroIsOnlyPlayedWithoutAnythingBetter) {
  // White: +1 beats the zeros. Black: the zero is its best, and a book move of value 0 is a move.
  Book(whiteToMove, whiteMoves, {0, 1, 0});
  Book(blackToMove, blackMoves, {2, 0});
  std::srand(11);
  for (int i = 0; i < 50; ++i) {
    Move move = kNoMove;
    EXPECT_EQ(ChooseBookMove(*book, whiteToMove, move), 1);
    EXPECT_EQ(move, whiteMoves.moves[1]);
    EXPECT_EQ(ChooseBookMove(*book, blackToMove, move), 0);
    EXPECT_EQ(move, blackMoves.moves[1]);
  }
}

TEST_F(BookMovesTest, AllZeroValuesAreChosenUniformly) {
  Book(whiteToMove, whiteMoves, {0, 0, 0});
  std::map<Move, int> counts;
  std::srand(2024);
  for (int i = 0; i < 3000; ++i) {
    Move move = kNoMove;
    ASSERT_EQ(ChooseBookMove(*book, whiteToMove, move), 0);
    ++counts[move];
  }
  ASSERT_EQ(counts.size(), 3u);
  for (const auto& [move, count] : counts) {
    EXPECT_GT(count, 850) << move;
    EXPECT_LT(count, 1150) << move;
  }
}

TEST_F(BookMovesTest, EmptyBookOffersNothing) {
  Move move = kNoMove;
  EXPECT_EQ(ChooseBookMove(*book, blackToMove, move), kNoBookValue);
  EXPECT_EQ(move, kNoMove);
}

}  // namespace
}  // namespace korvel
