/*
 * Checks how JudgeGame decides that a game is over and which reason wins when several apply, then
 * checks the result texts in both directions. Positions come from FEN strings, while repetition,
 * quiet-ply and game-length counts are passed in directly, so no game has to be played to reach a
 * limit.
 */
#include "board/game_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"

namespace korvel {
namespace {

// EXPECT is used because a fatal ASSERT cannot appear in a function that returns a value. A bad
// FEN marks the test as failed, but the board is still returned.
Board FromFen(const char* fen) {
  Board board{};
  EXPECT_TRUE(ReadFen(fen, board)) << fen;
  return board;
}

TEST(GameEnd, RulesAreTriedInOrderAndEachLimitCountsFromItsThreshold) {
  const GameEndRules rules{3, 80, 400};
  const Board kings = FromFen("W:WK10:BK23.");
  struct Case {
    const char* name;
    Board board;
    int timesSeen, quietPlies, played;
    bool withDatabase;
    GameEndReason reason;
    GameResult result;
  };
  const std::vector<Case> cases = {
      {"a fresh position goes on", kings, 1, 0, 10, false, GameEndReason::kNone, GameResult::kDraw},
      {"the second time goes on", kings, 2, 79, 399, false, GameEndReason::kNone, GameResult::kDraw},
      {"the third time draws", kings, 3, 0, 10, false, GameEndReason::kRepetition, GameResult::kDraw},
      {"80 quiet plies draw", kings, 1, 80, 10, false, GameEndReason::kQuietPlies, GameResult::kDraw},
      {"the ply limit draws", kings, 1, 0, 400, false, GameEndReason::kPlyLimit, GameResult::kDraw},
      {"repetition before quiet plies", kings, 3, 80, 400, false, GameEndReason::kRepetition, GameResult::kDraw},
      {"the database before repetition", kings, 3, 80, 400, true, GameEndReason::kDatabase,
       GameResult::kWhiteWins},
  };
  // This verdict differs from the draw the other rules give, so a White win can only have come
  // from the database.
  const DatabaseVerdict whiteWins = [](const Board&) { return std::optional<GameResult>(GameResult::kWhiteWins); };
  for (const Case& c : cases) {
    const GameEnd end = JudgeGame(c.board, c.timesSeen, c.quietPlies, c.played, rules,
                                  c.withDatabase ? whiteWins : DatabaseVerdict{});
    EXPECT_EQ(end.reason, c.reason) << c.name;
    // The result is compared only for a finished game; the kDraw in the kNone rows is a filler.
    if (end.Over()) {
      EXPECT_EQ(end.result, c.result) << c.name;
    }
  }
}

TEST(GameEnd, NoMoveLosesBeforeAnyOtherRuleAndTheDatabaseIsNotAsked) {
  // White to move with its only man blocked: its step and its jump both land on Black's men.
  const Board board = FromFen("W:W29:B25,22.");
  MoveList moves;
  GenerateMoves(board, moves);
  // Guards the premise: if a move existed, the checks below would not be testing the no-move rule.
  ASSERT_EQ(moves.count, 0);
  bool asked = false;
  const DatabaseVerdict database = [&asked](const Board&) {
    asked = true;
    return std::optional<GameResult>(GameResult::kDraw);
  };
  const GameEnd end = JudgeGame(board, 3, 80, 400, GameEndRules{}, database);
  EXPECT_EQ(end.reason, GameEndReason::kNoMove);
  EXPECT_EQ(end.result, GameResult::kBlackWins);
  EXPECT_FALSE(asked);
}

TEST(GameEnd, ZeroLimitsNeverEndAGame) {
  // Zero switches a limit off. Taken as an ordinary threshold it would be reached at once, since
  // 50, 200 and 5000 are all above it.
  const GameEnd end = JudgeGame(FromFen("W:WK10:BK23."), 50, 200, 5000, GameEndRules{0, 0, 0});
  EXPECT_FALSE(end.Over());
}

TEST(GameEnd, ResultTextsAreWrittenAndReadBack) {
  EXPECT_STREQ(ResultText(GameResult::kBlackWins), "1-0");
  EXPECT_STREQ(ResultText(GameResult::kWhiteWins), "0-1");
  EXPECT_STREQ(ResultText(GameResult::kDraw), "1/2-1/2");
  for (const GameResult result : {GameResult::kBlackWins, GameResult::kWhiteWins, GameResult::kDraw})
    EXPECT_EQ(ResultOfText(ResultText(result)), result);
  // A tag value may carry more after the result; anything else is no result of a game.
  EXPECT_EQ(ResultOfText("1-0 (time)"), GameResult::kBlackWins);
  // These are near misses: " 1-0" shows that the result must stand at the very start, and "1/2"
  // that part of the draw text is not enough.
  for (const char* other : {"", "*", "2-0", "0-2", "1-1", "1/2", " 1-0", "10"})
    EXPECT_EQ(ResultOfText(other), std::nullopt) << other;
}

}  // namespace
}  // namespace korvel
