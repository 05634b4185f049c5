/*
 * Checks the FEN reader and writer, the rules for a possible position and the hash keys. Accepted
 * texts are judged by the board they give, and refused ones also by the board staying as it was
 * before the call. The last tests tie the hash key to the side to move and pin entries of the key
 * table.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/hash_keys.h"

namespace korvel {
namespace {

constexpr const char* kStartFen = "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.";

TEST(Fen, StartPositionTextMatchesSetStartPosition) {
  Board fromText{}, start{};
  ASSERT_TRUE(ReadFen(kStartFen, fromText));
  SetStartPosition(start);
  // Squares 1 to 12 fill the lowest twelve bits and 21 to 32 the highest twelve. These masks cover
  // whole rows, so they don't show the order of the squares within a row.
  EXPECT_EQ(fromText.pieces[kBlack], 0x00000FFFu);
  EXPECT_EQ(fromText.pieces[kWhite], 0xFFF00000u);
  EXPECT_EQ(fromText.sideToMove, kBlack);
  EXPECT_EQ(fromText, start);
}

TEST(Fen, WritesPiecesInBitOrderAndReadsBackIdentically) {
  Board start{};
  SetStartPosition(start);
  const std::string text = WriteFen(start);
  // Within a row of four the highest square has the lowest bit, so each row is written backwards:
  // 4, 3, 2, 1, then 8, 7, 6, 5. The text therefore differs from kStartFen though the board is the
  // same.
  EXPECT_EQ(text, "B:W24,23,22,21,28,27,26,25,32,31,30,29:B4,3,2,1,8,7,6,5,12,11,10,9.");
  Board again{};
  ASSERT_TRUE(ReadFen(text, again));
  EXPECT_EQ(again, start);
}

TEST(Fen, ReadsKingsAfterLeadingBlanks) {
  Board board{};
  ASSERT_TRUE(ReadFen("  B:WK2,6,12,24,27,29,31:B3,5,17,20,21,K30.", board));
  EXPECT_EQ(board.sideToMove, kBlack);
  // One mask holds the kings of both sides; the colour of a king comes from the pieces masks
  // checked next.
  EXPECT_EQ(board.kings, (1u << BitOfSquare(2)) | (1u << BitOfSquare(30)));
  EXPECT_TRUE(board.pieces[kWhite] & (1u << BitOfSquare(2)));
  EXPECT_TRUE(board.pieces[kBlack] & (1u << BitOfSquare(30)));
  EXPECT_EQ(board.pieceCount[kWhite], 7);
  EXPECT_EQ(board.pieceCount[kBlack], 6);
  // The squares come back in bit order, not as read: 29,31 turns into 31,29 and 17,20 into 20,17.
  EXPECT_EQ(WriteFen(board), "B:WK2,6,12,24,27,31,29:B3,5,20,17,21,K30.");
}

TEST(Fen, RejectedTextsLeaveTheBoardUnchanged) {
  const char* rejected[] = {
      "",           "   ",         "X:W1:B2.",  "B;W1:B2.",  "B",        "b:W1:B2.",
      "B:W0:B2.",   "B:W33:B2.",   "W:W21:B99", "B:WK0.",    ":W1:B2.",
  };
  for (const char* text : rejected) {
    Board board{};
    // A filled board shows any partial write: "W:W21:B99" has a good White part before the square
    // that makes it fail.
    SetStartPosition(board);
    const Board before = board;
    EXPECT_FALSE(ReadFen(text, board)) << text;
    EXPECT_EQ(board, before) << text;
  }
}

TEST(Fen, AcceptsLooseTexts) {
  struct Case {
    const char* text;
    Bitboard black;
    Bitboard white;
    int side;
  };
  auto sq = [](int n) { return 1u << BitOfSquare(n); };
  // A number takes at most two digits, so "125" reads as 12 and then 5. "1-12" is no range:
  // squares 2 to 11 stay empty.
  const Case cases[] = {
      {"B:W21:B1", sq(1), sq(21), kBlack},                       // no final "."
      {"W:W21:B1-12.", sq(1) | sq(12), sq(21), kWhite},          // a dash joins two single squares
      {"B:W125.", 0, sq(12) | sq(5), kBlack},                    // a third digit starts a number
      {"W:W:B1,2.", sq(1) | sq(2), 0, kWhite},                   // a side without pieces
      {"B:B1.W2", sq(1), 0, kBlack},                             // "." ends the scan
  };
  for (const Case& c : cases) {
    Board board{};
    ASSERT_TRUE(ReadFen(c.text, board)) << c.text;
    EXPECT_EQ(board.pieces[kBlack], c.black) << c.text;
    EXPECT_EQ(board.pieces[kWhite], c.white) << c.text;
    EXPECT_EQ(board.sideToMove, c.side) << c.text;
    EXPECT_TRUE(BoardIsConsistent(board)) << c.text;
  }
}

TEST(Fen, KingMarkAppliesOnlyToTheNumberRightAfterIt) {
  Board board{};
  ASSERT_TRUE(ReadFen("B:WK5,K 6,7:BK1,K3,2.", board));
  auto sq = [](int n) { return 1u << BitOfSquare(n); };
  // The blank in "K 6" cuts the mark off from its number, so 6 is a man, and so are 7 and 2,
  // because a mark doesn't carry past a comma.
  EXPECT_EQ(board.kings, sq(5) | sq(1) | sq(3));
}

// Each text is meant to break one rule, and the message is compared word for word. In the row with
// 14 White pieces the first four are kings, since men on squares 1 to 4 would break the crowning
// rule too.
TEST(Fen, PositionsNoGameReachesAreRefusedWithTheReason) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"hello", "it doesn't begin with the side to move (\"B:\" or \"W:\")"},
      {"B:W0:B2.", "square 0 is outside 1 to 32"},
      {"W:W21:B99", "square 99 is outside 1 to 32"},
      {"B:W5,5:B9.", "square 5 is named twice"},
      {"B:W5:B5.", "square 5 is named twice"},
      {"B:WK5:BK5.", "square 5 is named twice"},
      {"B:W9:B1,1-12.", "square 1 is named twice"},
      {"B:W21:B1,2,3,4,5,6,7,8,9,10,11,12,13.", "Black has 13 pieces, more than 12"},
      {"W:WK1,K2,K3,K4,5,6,7,8,9,10,11,12,13,14:BK32.", "White has 14 pieces, more than 12"},
      {"B:W21:B30.", "the Black man on square 30 stands where it would have been crowned"},
      {"W:W2:B12.", "the White man on square 2 stands where it would have been crowned"},
      {"B:W21,4:B1.", "the White man on square 4 stands where it would have been crowned"},
  };
  for (const auto& c : cases) {
    Board board{};
    SetStartPosition(board);
    const Board before = board;
    std::string problem;
    EXPECT_FALSE(ReadFen(c.text, board, &problem)) << c.text;
    EXPECT_EQ(problem, c.problem) << c.text;
    EXPECT_EQ(board, before) << c.text;
  }
  // Kings on those rows, twelve pieces a side, and a side without pieces are all possible.
  for (const char* text : {"B:WK1,K2,K3,K4:BK29,K30,K31,K32.", "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.",
                           "W:W:B1.", "B:W:B."}) {
    Board board{};
    std::string problem;
    EXPECT_TRUE(ReadFen(text, board, &problem)) << text << ": " << problem;
  }
}

TEST(Fen, ABoardBuiltPieceByPieceIsJudgedByTheSameRules) {
  Board board{};
  SetStartPosition(board);
  EXPECT_TRUE(PossiblePosition(board));
  // A piece of each side on one square: only a board built by hand can hold that.
  Board both = board;
  // ReadFen refuses a square named twice, so the bit is set directly. It also gives White a
  // thirteenth piece, a man on its crowning row, so the shared square has to be reported ahead of
  // those problems.
  both.pieces[kWhite] |= 1u << BitOfSquare(1);
  std::string problem;
  EXPECT_FALSE(PossiblePosition(both, &problem));
  EXPECT_EQ(problem, "square 1 holds two pieces");
  Board thirteen = board;
  // Only the mask changes and pieceCount still says 12, so the check has to count the bits
  // themselves.
  thirteen.pieces[kBlack] |= 1u << BitOfSquare(13);
  EXPECT_FALSE(PossiblePosition(thirteen, &problem));
  EXPECT_EQ(problem, "Black has 13 pieces, more than 12");
}

TEST(Hash, SideKeySeparatesSideToMove) {
  Board black{}, white{};
  SetStartPosition(black);
  white = black;
  white.sideToMove = kWhite;
  // Writing sideToMove directly leaves the old hash key in place; it has to be computed again
  // before the comparison.
  RecomputeDerived(white);
  // Both boards hold the same pieces, so their piece keys cancel in the XOR and only the side's
  // part is left.
  EXPECT_EQ(black.hashKey ^ white.hashKey, kSideKey);
  Board emptyWhite{};
  emptyWhite.sideToMove = kWhite;
  RecomputeDerived(emptyWhite);
  // An empty board with White to move hashes to zero, so the side key goes into the hash when
  // Black is to move.
  EXPECT_EQ(emptyWhite.hashKey, 0u);
  EXPECT_EQ(emptyWhite.pieceCount[0], 0);
  EXPECT_TRUE(BoardIsConsistent(emptyWhite));
}

// Samples each of the four piece kinds once, on four different squares.
TEST(Hash, KeyTableHoldsTheFixedValues) {
  // Spot checks of the fixed table, which the opening-book file format depends on.
  EXPECT_EQ(kPieceKey[BitOfSquare(1)][kBlackMan], 0x0E7146337898C90Cull);
  EXPECT_EQ(kPieceKey[BitOfSquare(16)][kWhiteKing], 0x19B6CB117A7516F6ull);
  EXPECT_EQ(kPieceKey[BitOfSquare(32)][kBlackKing], 0x0AD6D06951D144CDull);
  EXPECT_EQ(kPieceKey[BitOfSquare(21)][kWhiteMan], 0x14C73EDF03D5A1B6ull);
}

}  // namespace
}  // namespace korvel
