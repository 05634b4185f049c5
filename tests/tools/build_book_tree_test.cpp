// The book builder's tree with a stand-in scorer: what it asks to have searched, and how the
// answers reach the book.
#include "../../tools/korvel-tool/build_book_tree.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>

#include "game_records/legal_move_text.h"
#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "support/board_fixtures.h"

namespace korvel::tool {
namespace {

Board After(Board board, const char* moveText) {
  Move move = kNoMove;
  std::string why;
  if (FindLegalMove(board, moveText, move, why))
    ApplyMove(board, move);
  else
    ADD_FAILURE() << moveText << ": " << why;
  return board;
}

int MoveCount(const Board& board) {
  MoveList list;
  GenerateMoves(board, list);
  return list.count;
}

// Material for the side to move, 100 a man: enough to see who comes out of a shot ahead.
int Material(const Board& board) {
  const int own = std::popcount(board.pieces[board.sideToMove]);
  const int other = std::popcount(board.pieces[board.sideToMove ^ 1]);
  return 100 * (own - other);
}

// Black's 15-18 gives a man, and every reply after it is forced: White 22x15, Black 11x27 (two men),
// White 29-25. Scored right after 15-18, with White to move, the position is even by material; only
// the forced line shows Black two men up.
TEST(BookTree, FollowsForcedLinesInsteadOfScoringThem) {
  const Board root = testing::FromFen("B:W22,23,29:B8,11,14,15");
  const Board shot = After(root, "15-18");
  ASSERT_EQ(MoveCount(shot), 1);

  BookTree tree({.plies = 1, .near = 6, .keep = 16, .width = 4}, {root});
  int searched = 0;
  const BookScorer scorer = [&](const std::vector<Board>& boards) {
    std::vector<int> scores;
    for (const Board& board : boards) {
      EXPECT_GT(MoveCount(board), 1) << WriteFen(board) << " has one move: a search would not look past it";
      scores.push_back(Material(board));
      ++searched;
    }
    return scores;
  };
  ASSERT_TRUE(tree.Expand(root.hashKey, scorer));
  EXPECT_GT(searched, 0);
  EXPECT_EQ(tree.expansions(), 1);
  // The forced position was expanded with its line; asked for again, it costs nothing and counts
  // as no expansion.
  const int searchedBefore = searched;
  ASSERT_TRUE(tree.Expand(shot.hashKey, scorer));
  EXPECT_EQ(searched, searchedBefore);
  EXPECT_EQ(tree.expansions(), 1);

  auto book = std::make_unique<OpeningBook>();
  tree.FillBook(*book);
  // Black ends two men up after the forced line (3 against 1), which no other move comes near.
  EXPECT_EQ(BookValue(*book, shot.hashKey), -2);
  for (const char* other : {"14-18", "14-17", "15-19", "11-16", "8-12"})
    EXPECT_EQ(BookValue(*book, After(root, other).hashKey), kNoBookValue) << other;
}


// A build scores a whole level before expanding it. That must grow the very tree that expanding one
// position at a time does, with the scorer asked for nothing more once the batch is in: a position
// Unscored leaves out would otherwise be searched alone, or with a level's batch missing it, the
// book would differ from one run to the next.
TEST(BookTree, ScoringALevelInOneBatchGrowsTheSameTree) {
  const Board start = testing::FromFen("B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12");
  const std::vector<Board> roots = {start, After(After(start, "11-15"), "23-19"),
                                    After(After(start, "9-13"), "22-18")};
  const BookTreeSettings settings{.plies = 4, .near = 50, .keep = 100, .width = 2};
  const BookScorer material = [](const std::vector<Board>& boards) {
    std::vector<int> scores;
    // Material alone ties every quiet move; the hash breaks the ties the same way each time.
    for (const Board& board : boards) scores.push_back(Material(board) + static_cast<int>(board.hashKey % 97));
    return scores;
  };

  BookTree oneByOne(settings, roots);
  for (std::vector<std::uint64_t> level; !(level = oneByOne.NextLevel()).empty();)
    for (const std::uint64_t key : level) ASSERT_TRUE(oneByOne.Expand(key, material));

  BookTree batched(settings, roots);
  for (std::vector<std::uint64_t> level; !(level = batched.NextLevel()).empty();) {
    std::vector<Board> boards;
    for (const std::uint64_t key : level)
      for (const Board& board : batched.Unscored(key)) boards.push_back(board);
    const std::vector<int> scores = material(boards);
    for (std::size_t i = 0; i < boards.size(); ++i) batched.SetKnownScore(boards[i].hashKey, scores[i]);
    const BookScorer none = [](const std::vector<Board>& boards) {
      ADD_FAILURE() << boards.size() << " positions left out of the level's batch";
      return std::vector<int>(boards.size(), 0);
    };
    for (const std::uint64_t key : level) ASSERT_TRUE(batched.Expand(key, none));
  }
  EXPECT_EQ(batched.expansions(), oneByOne.expansions());

  auto expected = std::make_unique<OpeningBook>();
  auto got = std::make_unique<OpeningBook>();
  oneByOne.FillBook(*expected);
  batched.FillBook(*got);
  ASSERT_GT(expected->positionCount, 10);
  ASSERT_EQ(got->positionCount, expected->positionCount);
  ForEachBookPosition(*expected, [&](std::uint64_t key, int value) {
    EXPECT_EQ(BookValue(*got, key), value) << std::hex << key;
  });
}

}  // namespace
}  // namespace korvel::tool
