/*
 * Checks what playing a move does to a board. Most tests read a position from FEN text, take a
 * move from the generator and compare the result with the board or text expected. ApplyJumpStep is
 * tested apart, since it plays one jump of a capture without ending the turn.
 */
#include <gtest/gtest.h>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/move_text.h"
#include "board/movegen.h"

namespace korvel {
namespace {

// Finds the generated move whose text is `text` (the first one when paths differ).
Move FindMove(const Board& board, const std::string& text) {
  // Gives kNoMove when no generated move has this text, so a caller can tell a mistyped or illegal
  // move from a wrong result.
  MoveList list;
  GenerateMoves(board, list);
  for (int i = 0; i < list.count; ++i)
    if (MoveText(list.moves[i]) == text) return list.moves[i];
  return kNoMove;
}

TEST(ApplyMove, ResultsAndCountersFollowTheMoveKind) {
  struct Case {
    const char* fen;
    const char* move;
    bool irreversible;
    int quietAfter;
    const char* after;
  };
  // Both 14x32 rows are double jumps: 14 to 23 over 18, then 23 to 32 over 27. The man that makes
  // it ends as a king, because 32 lies on its crowning row.
  const Case cases[] = {
      {"B:W32:BK14.", "14-18", false, 1, "W:W32:BK18."},                   // plain king move
      {"B:W32:B14.", "14-18", true, 0, "W:W32:B18."},                      // man move
      {"B:W32:B27.", "27-31", true, 0, "W:W32:BK31."},                     // crowning step
      {"W:W5:B26.", "5-1", true, 0, "B:WK1:B26."},                         // White crowns on row 0
      {"B:W18,28:B14.", "14x23", true, 0, "W:W28:B23."},                   // capture
      {"B:W18,K27:BK14.", "14x32", true, 0, "W:W:BK32."},                  // king takes a man and a king
      {"B:W18,27:B9,14.", "14x32", true, 0, "W:W:B9,K32."},                // double jump, crowns
  };
  for (const Case& c : cases) {
    Board board{};
    ASSERT_TRUE(ReadFen(c.fen, board)) << c.fen;
    board.quietKingMoves = 0;
    const Move move = FindMove(board, c.move);
    ASSERT_NE(move, kNoMove) << c.fen << " " << c.move;
    EXPECT_EQ(ApplyMove(board, move), c.irreversible) << c.move;
    EXPECT_EQ(board.quietKingMoves, c.quietAfter) << c.move;
    EXPECT_TRUE(BoardIsConsistent(board)) << c.move;
    Board expected{};
    ASSERT_TRUE(ReadFen(c.after, expected));
    // The count was checked above against quietAfter; copying it lets the comparison of whole
    // boards judge everything else.
    expected.quietKingMoves = board.quietKingMoves;
    EXPECT_EQ(board, expected) << c.fen << " " << c.move << " gave " << WriteFen(board);
  }
}

TEST(ApplyMove, AnyManMoveResetsTheQuietCount) {
  Board board{};
  ASSERT_TRUE(ReadFen("B:W32:B14.", board));
  // Starts above zero, because from zero a move that left the count alone would pass as well.
  board.quietKingMoves = 7;
  ApplyMove(board, FindMove(board, "14-18"));
  EXPECT_EQ(board.quietKingMoves, 0);
}

TEST(MoveText, TripleCaptureShowsStartAndFinalSquare) {
  Board board{};
  ASSERT_TRUE(ReadFen("B:W6,15,24:B1.", board));
  MoveList list;
  GenerateMoves(board, list);
  // The only move is 1 to 10 over 6, 10 to 19 over 15 and 19 to 28 over 24; its text leaves out
  // the landings on 10 and 19.
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(MoveJumps(list.moves[0]), 3);
  EXPECT_EQ(MoveText(list.moves[0]), "1x28");
  EXPECT_EQ(LineText(list.moves, 1), "1x28  ");
}

TEST(ApplyJumpStep, RemovesTheJumpedPieceAndKeepsTheSide) {
  Board board{};
  ASSERT_TRUE(ReadFen("B:W6,K15:BK1.", board));
  // The call names only the start and the landing square, so the step itself has to find the
  // jumped man on 6. Black stays to move because the capture goes on from 10.
  ApplyJumpStep(board, BitOfSquare(1), BitOfSquare(10), kBlackKing, kBlack);
  EXPECT_EQ(board.sideToMove, kBlack);
  EXPECT_EQ(board.pieceCount[kWhite], 1);
  EXPECT_TRUE(BoardIsConsistent(board));
  ApplyJumpStep(board, BitOfSquare(10), BitOfSquare(19), kBlackKing, kBlack);
  Board expected{};
  ASSERT_TRUE(ReadFen("B:W:BK19.", expected));
  EXPECT_EQ(board, expected);
}

}  // namespace
}  // namespace korvel
