#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/move_text.h"
#include "board/movegen.h"

namespace korvel {
namespace {

std::vector<std::string> MoveTexts(const char* fen) {
  Board board{};
  EXPECT_TRUE(ReadFen(fen, board)) << fen;
  MoveList list;
  GenerateMoves(board, list);
  std::vector<std::string> texts;
  for (int i = 0; i < list.count; ++i) texts.push_back(MoveText(list.moves[i]));
  return texts;
}

TEST(MoveGeneration, ProducesMovesInTheFixedOrder) {
  struct Case {
    const char* fen;
    std::vector<std::string> moves;
  };
  const Case cases[] = {
      {"B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.",
       {"9-14", "9-13", "10-15", "10-14", "11-16", "11-15", "12-16"}},
      {"W:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.",
       {"24-20", "24-19", "23-19", "23-18", "22-18", "22-17", "21-17"}},
      // A Black king tries its man directions first, then 2 and 3 (toward square 1).
      {"B:W32:BK14.", {"14-18", "14-17", "14-10", "14-9"}},
      // A White king: man directions 2, 3, then 1, 0.
      {"W:WK14:B1.", {"14-10", "14-9", "14-18", "14-17"}},
  };
  for (const Case& c : cases) EXPECT_EQ(MoveTexts(c.fen), c.moves) << c.fen;
}

TEST(MoveGeneration, CapturesAreCompulsoryForEveryPiece) {
  // Black man on 9 can take 14; Black man on 1 could step but must not.
  EXPECT_EQ(MoveTexts("B:W14,30:B1,9."), (std::vector<std::string>{"9x18"}));
}

TEST(MoveGeneration, ManStopsOnCrowningEvenWhenAKingCouldGoOn) {
  // The Black man on 23 jumps 27 and crowns on 32; as a king it could go on over 28, but a man's
  // sequence ends on the promotion row.
  const auto moves = MoveTexts("B:W27,28,30:B23.");
  EXPECT_EQ(moves, (std::vector<std::string>{"23x32"}));
  Board board{};
  ASSERT_TRUE(ReadFen("B:W27,28,30:B23.", board));
  MoveList list;
  GenerateMoves(board, list);
  ASSERT_EQ(list.count, 1);
  ApplyMove(board, list.moves[0]);
  EXPECT_TRUE(board.kings & (1u << BitOfSquare(32)));
}

TEST(MoveGeneration, KingCircleListsEachDistinctPath) {
  // Four White men in a ring: the king on 10 can go round either way and come home. Each distinct
  // path is its own move even with equal start and end squares.
  Board board{};
  ASSERT_TRUE(ReadFen("B:W14,15,22,23:BK10.", board));
  MoveList list;
  GenerateMoves(board, list);
  std::set<Move> distinct(list.moves, list.moves + list.count);
  EXPECT_EQ(static_cast<int>(distinct.size()), list.count);
  int fullCircles = 0;
  for (int i = 0; i < list.count; ++i)
    if (MoveJumps(list.moves[i]) == 4) {
      ++fullCircles;
      EXPECT_EQ(FinalSquare(list.moves[i]), BitOfSquare(10)) << MoveText(list.moves[i]);
    }
  EXPECT_EQ(fullCircles, 2);  // round the ring one way and the other
  EXPECT_EQ(list.captureCount, list.count);
}

TEST(MoveGeneration, CaptureSourcesMatchTheGeneratedCaptures) {
  const char* fens[] = {"B:W14,30:B1,9.", "W:W14,15,22,23:BK10,19.", "B:W6,7,10,11:BK2,K3.",
                        "W:WK18:B14,15,22,23.", "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12."};
  for (const char* fen : fens) {
    Board board{};
    ASSERT_TRUE(ReadFen(fen, board));
    MoveList list;
    GenerateMoves(board, list);
    Bitboard fromCaptures = 0;
    for (int i = 0; i < list.count; ++i)
      if (IsCapture(list.moves[i])) fromCaptures |= 1u << MoveFrom(list.moves[i]);
    EXPECT_EQ(CaptureSources(board, board.sideToMove), fromCaptures) << fen;
  }
}

// The path field holds at most nine jumps. Every jumped square is the midpoint of two landing
// squares of the same sub-lattice class, so count the distinct midpoints reachable from each
// class: none may exceed nine, and a king surrounded by nine men must take all nine.
TEST(MoveGeneration, CaptureSequencesFitTheMoveWord) {
  for (int start = 0; start < 32; ++start) {
    std::set<int> landings{start}, midpoints;
    std::vector<int> frontier{start};
    while (!frontier.empty()) {
      const int square = frontier.back();
      frontier.pop_back();
      for (int d = 0; d < 4; ++d) {
        const int over = kNeighbour[d][square];
        const int land = kNeighbour[d][over];
        if (land == kNoSquare) continue;
        midpoints.insert(over);
        if (landings.insert(land).second) frontier.push_back(land);
      }
    }
    EXPECT_LE(midpoints.size(), 9u) << "from bit " << start;
  }
  // Fill every inner square of one class with White men and put a Black king among its
  // landing squares: the longest capture takes all nine, and the word encodes it exactly.
  const int kingBit = BitOfSquare(1);
  Board board{};
  std::set<int> landings{kingBit};
  std::vector<int> frontier{kingBit};
  while (!frontier.empty()) {
    const int square = frontier.back();
    frontier.pop_back();
    for (int d = 0; d < 4; ++d) {
      const int over = kNeighbour[d][square];
      const int land = kNeighbour[d][over];
      if (land == kNoSquare) continue;
      board.pieces[kWhite] |= 1u << over;
      if (landings.insert(land).second) frontier.push_back(land);
    }
  }
  board.pieces[kBlack] = 1u << kingBit;
  board.kings = 1u << kingBit;
  board.sideToMove = kBlack;
  RecomputeDerived(board);
  ASSERT_EQ(board.pieceCount[kWhite], 9);
  MoveList list;
  GenerateMoves(board, list);
  int longest = 0;
  for (int i = 0; i < list.count; ++i) {
    longest = std::max(longest, MoveJumps(list.moves[i]));
    Board after = board;
    ApplyMove(after, list.moves[i]);
    EXPECT_EQ(after.pieceCount[kWhite], 9 - MoveJumps(list.moves[i]));
    EXPECT_TRUE(BoardIsConsistent(after));
  }
  EXPECT_EQ(longest, kMaxJumps);
}

}  // namespace
}  // namespace korvel
