// The game session on time: the side to move's clock runs, each move charges its mover and adds
// the increment, the readings of every move are kept for stepping back, a flag fall ends the
// game, and a game that is over, stepped back, held or loaded runs no clock. The session reads a
// clock the test moves by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "game_records/pdn_reader.h"
#include "play/game_session.h"
#include "support/board_fixtures.h"

namespace korvel {
namespace {

using testing::FromFen;

class SessionOnTime : public ::testing::Test {
 protected:
  // The move between two squares in the shown position, found as PDN text finds it.
  Move MoveOf(const std::vector<int>& squares) const {
    GameRecord scratch;
    Board board = session.Position();
    StartGameFrom(scratch, board);
    EXPECT_TRUE(MatchPdnMove(scratch, squares, board));
    return scratch.moves[0];
  }
  void Play(const std::vector<int>& squares) {
    ASSERT_EQ(session.Play(MoveOf(squares)), PlayResult::kPlayed);
  }

  double now = 1000;
  GameSession session{WindowRules(), [this] { return now; }};
};

TEST_F(SessionOnTime, TheSideToMovesClockRunsAndEachMoveKeepsItsReadings) {
  Board start;
  SetStartPosition(start);
  session.NewGame(start);
  EXPECT_FALSE(session.Timed());
  EXPECT_EQ(session.ClockRunning(), -1);
  session.StartClock({60, 2});
  ASSERT_TRUE(session.Timed());
  EXPECT_EQ(session.ClockRunning(), kBlack);  // Red moves first
  now += 5;
  EXPECT_DOUBLE_EQ(session.TimeLeft(kBlack), 55);
  EXPECT_DOUBLE_EQ(session.TimeLeft(kWhite), 60);
  ASSERT_NO_FATAL_FAILURE(Play({11, 15}));
  EXPECT_DOUBLE_EQ(session.TimeLeft(kBlack), 57);  // 55 and the increment
  EXPECT_EQ(session.ClockRunning(), kWhite);
  now += 3;
  ASSERT_NO_FATAL_FAILURE(Play({23, 19}));
  EXPECT_DOUBLE_EQ(session.TimeLeft(kWhite), 59);
  now += 4;
  EXPECT_DOUBLE_EQ(session.TimeLeft(kBlack), 53);

  // Stepped back: paused, showing what the clocks read when the position was reached.
  session.GoToPly(1);
  EXPECT_EQ(session.ClockRunning(), -1);
  now += 100;
  EXPECT_DOUBLE_EQ(session.TimeLeft(kBlack), 57);
  EXPECT_DOUBLE_EQ(session.TimeLeft(kWhite), 60);
  EXPECT_EQ(session.ReadingAt(0), (ClockReading{60, 60}));
  EXPECT_EQ(session.ReadingAt(2), (ClockReading{57, 59}));
  // Back at the latest position the live clocks go on, with Red's 4 seconds used before the step.
  session.GoToPly(2);
  EXPECT_EQ(session.ClockRunning(), kBlack);
  now += 1;
  EXPECT_DOUBLE_EQ(session.TimeLeft(kBlack), 52);

  // A move taken back and played differently goes on from the readings where it was played.
  session.GoToPly(1);
  now += 50;
  ASSERT_NO_FATAL_FAILURE(Play({22, 18}));
  EXPECT_EQ(session.RecordedMoves(), 2);
  EXPECT_DOUBLE_EQ(session.TimeLeft(kWhite), 62);
  EXPECT_DOUBLE_EQ(session.TimeLeft(kBlack), 57);
  EXPECT_EQ(session.ClockRunning(), kBlack);

  // A new game keeps the control with both clocks full; a loaded one has no clock.
  session.NewGame(start);
  EXPECT_DOUBLE_EQ(session.TimeLeft(kBlack), 60);
  EXPECT_EQ(session.ClockRunning(), kBlack);
  auto record = std::make_unique<GameRecord>();
  ASSERT_TRUE(ReadPdnGame(*record, "1. 11-15 23-19 *", nullptr));
  session.Load(*record);
  EXPECT_FALSE(session.Timed());
  EXPECT_EQ(session.ClockRunning(), -1);
}

TEST_F(SessionOnTime, AFallenFlagLosesTheGameAndAMoveAfterItDoesNotCount) {
  Board start;
  SetStartPosition(start);
  for (const bool moveLate : {false, true}) {
    SCOPED_TRACE(moveLate ? "a move after the flag fell" : "nobody moves");
    session.NewGame(start);
    session.StartClock({60, 0});
    now += 59.9;
    EXPECT_FALSE(session.CheckFlag());
    now += 0.1;
    const Move late = MoveOf({11, 15});
    if (moveLate) {
      EXPECT_EQ(session.Play(late), PlayResult::kFlagFell);
    } else {
      EXPECT_TRUE(session.CheckFlag());
      EXPECT_FALSE(session.CheckFlag());  // once
    }
    EXPECT_EQ(session.LostOnTimeSide(), kBlack);
    EXPECT_EQ(session.Record().result, GameResult::kWhiteWins);
    EXPECT_EQ(session.Record().tags.termination, kTerminationTime);
    EXPECT_TRUE(session.Finished());
    EXPECT_FALSE(session.End().Over());  // not by the rules
    EXPECT_EQ(session.ClockRunning(), -1);
    EXPECT_EQ(session.TimeLeft(kBlack), 0);
    EXPECT_EQ(session.TimeLeft(kWhite), 60);
    EXPECT_EQ(session.RecordedMoves(), 0);
    EXPECT_EQ(session.Play(late), PlayResult::kEnded);  // over already
    EXPECT_EQ(session.EnterStep(MoveFrom(late), MoveTo(late)), StepResult::kRefused);
    EXPECT_TRUE(session.NextLandings(MoveFrom(late)).empty());
  }
}

TEST_F(SessionOnTime, NoClockRunsOnceTheGameIsOverOrWhileHeld) {
  // Red's capture leaves White no piece: the game ends, and White's clock never starts.
  session.NewGame(FromFen("B:W18:B14."));
  session.StartClock({30, 5});
  now += 2;
  session.HoldClock(true);  // a position being set up
  EXPECT_EQ(session.ClockRunning(), -1);
  now += 40;
  EXPECT_DOUBLE_EQ(session.TimeLeft(kBlack), 28);
  EXPECT_FALSE(session.CheckFlag());
  session.HoldClock(false);
  EXPECT_EQ(session.ClockRunning(), kBlack);
  now += 1;
  ASSERT_NO_FATAL_FAILURE(Play({14, 23}));
  ASSERT_TRUE(session.End().Over());
  EXPECT_EQ(session.ClockRunning(), -1);
  now += 1000;
  EXPECT_DOUBLE_EQ(session.TimeLeft(kBlack), 32);
  EXPECT_DOUBLE_EQ(session.TimeLeft(kWhite), 30);
  EXPECT_FALSE(session.CheckFlag());

  // A resignation stops the clocks too.
  Board start;
  SetStartPosition(start);
  session.NewGame(start);
  now += 3;
  session.Resign(kBlack);
  EXPECT_EQ(session.ClockRunning(), -1);
  now += 100;
  EXPECT_DOUBLE_EQ(session.TimeLeft(kBlack), 27);
  EXPECT_FALSE(session.CheckFlag());
}

}  // namespace
}  // namespace korvel
