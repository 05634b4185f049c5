/*
 * Checks the record's two basic operations: AppendMove writes at currentPly and ends the list
 * behind it with kNoMove, and ReplayGame rebuilds a board from the start position up to
 * currentPly. Stepping back is done by lowering currentPly and replaying; a move appended then
 * cuts off what followed. The tests set currentPly by hand, also to values out of range, to see
 * both calls keep their bounds.
 */
#include "game_records/game_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "record_text.h"

namespace korvel {
namespace {

using testing::FindPdnMove;
using testing::NewGame;

// Plays `count` legal moves from the start, always the first listed one, recording each.
void PlayFirstMoves(GameRecord& record, Board& board, int count) {
  board = record.startPosition;
  for (int i = 0; i < count; ++i) {
    MoveList list;
    GenerateMoves(board, list);
    // ASSERT leaves this helper alone, not the calling test, so callers that need the full count
    // check currentPly afterwards.
    ASSERT_GT(list.count, 0);
    AppendMove(record, list.moves[0]);
    ApplyMove(board, list.moves[0]);
  }
}

TEST(GameRecord, AppendStoresTheMoveWithNoEvalAndTerminatesTheList) {
  auto record = NewGame();
  // A leftover value in the slot proves that appending resets it instead of relying on a fresh
  // record.
  record->moveEvals[0] = 123;
  const Move move = FindPdnMove(record->startPosition, "11-15");
  AppendMove(*record, move);
  EXPECT_EQ(record->currentPly, 1);
  EXPECT_EQ(record->moves[0], move);
  EXPECT_EQ(record->moveEvals[0], kNoEval);
  EXPECT_EQ(record->moves[1], kNoMove);
}

TEST(GameRecord, AppendStoresNothingOnceTheGameHoldsItsLimit) {
  auto record = NewGame();
  const Move move = FindPdnMove(record->startPosition, "11-15");
  // The ply is set by hand to one below the limit, so the next move fills the last usable slot,
  // index 2046, and index 2047 stays for the terminator.
  record->currentPly = 2046;
  record->moves[2046] = kNoMove;
  AppendMove(*record, move);
  EXPECT_EQ(record->currentPly, 2047);
  EXPECT_EQ(record->moves[2046], move);
  EXPECT_EQ(record->moves[2047], kNoMove);

  // A marker in the last slot, to show that the refused move doesn't reset the evaluation before
  // it.
  record->moveEvals[2046] = 55;
  AppendMove(*record, move);  // the 2,048th move: nothing changes
  EXPECT_EQ(record->currentPly, 2047);
  EXPECT_EQ(record->moves[2047], kNoMove);
  EXPECT_EQ(record->moveEvals[2046], 55);
}

TEST(GameRecord, AppendAtADamagedNegativePlyWritesNothing) {
  auto record = NewGame();
  record->currentPly = -1;
  AppendMove(*record, FindPdnMove(record->startPosition, "11-15"));
  EXPECT_EQ(record->currentPly, -1);
  EXPECT_EQ(record->moves[0], kNoMove);
}

TEST(GameRecord, AppendAfterSteppingBackCutsOffTheLaterMoves) {
  auto record = NewGame();
  Board board{};
  PlayFirstMoves(*record, board, 10);
  ASSERT_EQ(record->currentPly, 10);

  record->currentPly = 3;
  // Brings the board to ply 3, the position the new move must be legal in. The empty argument
  // means that no keys are wanted.
  ReplayGame(*record, board, {});
  MoveList list;
  GenerateMoves(board, list);
  const Move different = list.moves[list.count - 1];
  // If the chosen move were the recorded one, the test couldn't tell cutting off from leaving
  // alone.
  ASSERT_NE(different, record->moves[3]);
  AppendMove(*record, different);
  EXPECT_EQ(record->currentPly, 4);
  EXPECT_EQ(record->moves[3], different);
  EXPECT_EQ(record->moves[4], kNoMove);

  record->currentPly = 100;  // stepping forward finds only the four moves
  ReplayGame(*record, board, {});
  EXPECT_EQ(record->currentPly, 4);
}

TEST(GameRecord, ReplayStopsAtTheLastRecordedMoveAndNotesEachKey) {
  auto record = NewGame();
  Board played{};
  PlayFirstMoves(*record, played, 5);

  // Filled with a marker so that slots the replay doesn't touch can be recognised.
  std::vector<std::uint64_t> keys(2170, 0xDEADu);
  Board expected = record->startPosition;
  std::vector<std::uint64_t> expectedKeys;
  for (int i = 0; i < 5; ++i) {
    // The key is taken before the move is applied: slot i holds the position move i was played
    // from. Five moves thus fill slots 0 to 4, and the final position's key isn't stored, as the
    // check of slot 5 shows.
    expectedKeys.push_back(expected.hashKey);
    ApplyMove(expected, record->moves[i]);
  }

  // Far past the five moves: the replay must stop at the terminator and lower currentPly to 5.
  record->currentPly = 40;
  Board board{};
  ReplayGame(*record, board, keys);
  EXPECT_EQ(record->currentPly, 5);
  EXPECT_EQ(board, expected);
  EXPECT_EQ(board, played);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(keys[i], expectedKeys[i]) << i;
  EXPECT_EQ(keys[5], 0xDEADu);
}

TEST(GameRecord, ReplayToAnEarlierPlyShowsThatPosition) {
  auto record = NewGame();
  Board board{};
  PlayFirstMoves(*record, board, 6);
  Board expected = record->startPosition;
  ApplyMove(expected, record->moves[0]);
  ApplyMove(expected, record->moves[1]);

  record->currentPly = 2;
  ReplayGame(*record, board, {});
  EXPECT_EQ(board, expected);
  EXPECT_EQ(record->currentPly, 2);
  EXPECT_NE(record->moves[5], kNoMove);  // the rest of the game stays to step into
}

TEST(GameRecord, ReplayStartsFromTheRecordedStartPosition) {
  auto record = NewGame();
  ASSERT_TRUE(ReadFen("W:W21:B1.", record->startPosition));
  AppendMove(*record, FindPdnMove(record->startPosition, "21-17"));
  Board board{};
  ReplayGame(*record, board, {});
  Board expected{};
  // After White's move the side to play changes too, so the expected FEN begins with B.
  ASSERT_TRUE(ReadFen("B:W17:B1.", expected));
  EXPECT_EQ(board, expected);
}

}  // namespace
}  // namespace korvel
