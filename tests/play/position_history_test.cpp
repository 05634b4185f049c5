// The positions along a game and how often each has stood, kept a ply at a time.
#include "play/position_history.h"

#include <gtest/gtest.h>

#include "board/game_end.h"
#include "board/movegen.h"
#include "board/squares.h"
#include "support/board_fixtures.h"

namespace korvel {
namespace {

using testing::FromFen;

TEST(PositionHistory, SeesTheSamePositionComeRound) {
  // Two kings shuffling back and forth: the start position stands again every fourth ply.
  PositionHistory history;
  history.Reset(FromFen("W:WK10:BK23."));
  EXPECT_EQ(history.TimesSeen(0), 1);
  const auto play = [&history](int from, int to) {
    MoveList moves;
    GenerateMoves(history.At(history.LastPly()), moves);
    for (int i = 0; i < moves.count; ++i)
      if (MoveFrom(moves.moves[i]) == BitOfSquare(from) && MoveTo(moves.moves[i]) == BitOfSquare(to)) {
        history.Append(moves.moves[i]);
        return true;
      }
    return false;
  };
  for (int round = 2; round <= 3; ++round) {
    ASSERT_TRUE(play(10, 14));
    ASSERT_TRUE(play(23, 19));
    ASSERT_TRUE(play(14, 10));
    ASSERT_TRUE(play(19, 23));
    EXPECT_EQ(history.TimesSeen(history.LastPly()), round);
  }
  const int last = history.LastPly();
  EXPECT_EQ(JudgeGame(history.At(last), history.TimesSeen(last), history.QuietPlies(last), 8, GameEndRules{}).reason,
            GameEndReason::kRepetition);
  // Cut back to the fourth ply, the position there has stood twice; started again, once.
  history.CutAfter(4);
  EXPECT_EQ(history.LastPly(), 4);
  EXPECT_EQ(history.TimesSeen(4), 2);
  history.Reset(history.At(4));
  EXPECT_EQ(history.TimesSeen(0), 1);
  EXPECT_EQ(history.LastPly(), 0);
}

}  // namespace
}  // namespace korvel
