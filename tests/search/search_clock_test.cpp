// The search's time rules as functions of the elapsed time: when the main thread stops inside an
// iteration, and when the root starts another one.
#include "search/search_clock.h"

#include <algorithm>

#include "search/time_allotment.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(TimeRules, StopInsideAnIterationFollowsTheLimitTheRootAndItsUnrest) {
  const struct {
    const char* name;
    double elapsed, limit, factor;
    // No finished root move, or a score of 2500, would stop the search past the limit; the first
    // case has both and shows that before the limit they count for nothing.
    int rootMovesDone, score;
    bool stop;
  } cases[] = {
      {"before the limit nothing stops", 0.099, 0.1, 1.0, 0, 2500, false},
      {"at the limit exactly it goes on", 0.1, 0.1, 1.0, 0, 0, false},
      {"past the limit on the first root move", 0.101, 0.1, 1.0, 0, 0, true},
      {"past the limit with a one-sided root", 0.101, 0.1, 1.0, 5, 1501, true},
      {"past the limit with a lost root", 0.101, 0.1, 1.0, 5, -1501, true},
      {"past the limit, steady root, runs on", 0.15, 0.1, 1.0, 5, 1500, false},
      {"twice the limit with a calm root", 0.201, 0.1, 1.0, 5, 40, true},
      {"unrest 1.8 runs past twice the limit", 0.21, 0.1, 1.8, 5, 40, false},
      {"unrest 1.8 stops at the longest move", 0.221, 0.1, 1.8, 5, 40, true},
      {"unrest 2.5 stops at the longest move", 0.221, 0.1, 2.5, 5, 40, true},
      {"unrest 2.5 before the longest move", 0.219, 0.1, 2.5, 5, 40, false},
      {"a longer limit scales alike", 4.39, 2.0, 2.5, 9, 0, false},
      {"a longer limit stops alike", 4.41, 2.0, 2.5, 9, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TimeToStop(c.elapsed, c.limit, c.factor, c.rootMovesDone, c.score), c.stop) << c.name;
  // However unsettled the root, no move is allowed three times its time.
  EXPECT_LT(kLongestMove, 3.0);
}

// A share of 0.7 of 0.1 puts the border at 0.07: 0.069 starts another iteration, 0.0701 does not.
// With share 0, elapsed 0.0 still starts one but 0.001 does not.
TEST(TimeRules, AnotherIterationStartsOnlyBeforeTheShareOfTheLimitIsGone) {
  const struct {
    double elapsed, limit, share;
    bool another;
  } cases[] = {
      {0.0, 0.1, 0.7, true},   {0.069, 0.1, 0.7, true}, {0.0701, 0.1, 0.7, false},
      {0.5, 0.1, 0.7, false},  {1.39, 2.0, 0.7, true},  {1.41, 2.0, 0.7, false},
      {0.09, 0.1, 0.95, true}, {0.0, 0.1, 0.0, true},   {0.001, 0.1, 0.0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TimeForAnotherIteration(c.elapsed, c.limit, c.share), c.another)
        << c.elapsed << " of " << c.limit << " at " << c.share;
}

TEST(TimeRules, UnrestNeverRunsPastTheLongestMoveGiven) {
  // A game clock gives its own longest move in place of kLongestMove limits.
  EXPECT_FALSE(TimeToStop(0.45, 0.1, 0.5, 2.5, 5, 40));
  EXPECT_TRUE(TimeToStop(0.51, 0.1, 0.5, 2.5, 5, 40));
  EXPECT_TRUE(TimeToStop(0.13, 0.1, 0.12, 2.5, 5, 40));
  EXPECT_FALSE(TimeToStop(0.1, 0.1, 0.12, 2.5, 5, 40));
}

GameTime Clock(double own, double opponent, double increment, int movesToGo = 0) {
  GameTime game;
  game.ownSeconds = own;
  game.opponentSeconds = opponent;
  game.incrementSeconds = increment;
  game.movesToGo = movesToGo;
  return game;
}

TEST(GameClock, AMoveGetsMoreInTheMiddleGameAndLittleWhenForced) {
  const GameTime clock = Clock(60, 60, 0);
  const double opening = AllotMoveTime(clock, 24, 7).target;
  const double middle = AllotMoveTime(clock, 16, 7).target;
  const double ending = AllotMoveTime(clock, 6, 7).target;
  const double forced = AllotMoveTime(clock, 16, 1).target;
  EXPECT_GT(middle, opening);
  EXPECT_GT(middle, ending);
  EXPECT_LT(forced, middle / 5);
  EXPECT_GT(forced, 0);
  // About a thirtieth of the clock in the middle game, not a tenth and not a hundredth.
  EXPECT_GT(middle, 60.0 / 100);
  EXPECT_LT(middle, 60.0 / 10);
  // The increment is mostly spent, and a side behind on the clock spends a little less.
  EXPECT_GT(AllotMoveTime(Clock(60, 60, 1), 16, 7).target, middle + 0.5);
  EXPECT_LT(AllotMoveTime(Clock(30, 60, 0), 16, 7).target, AllotMoveTime(Clock(30, 30, 0), 16, 7).target);
  // Moves to go share the time among fewer moves.
  EXPECT_GT(AllotMoveTime(Clock(60, 60, 0, 5), 16, 7).target, 2 * middle);
}

TEST(GameClock, NoMoveTakesTheLastOfTheClock) {
  const struct {
    double own, increment;
    int movesToGo;
  } clocks[] = {{60, 0, 0}, {10, 0.1, 0}, {1, 0, 0}, {0.2, 0.1, 0}, {0.06, 0, 0},
                {0.01, 5, 0}, {3, 0, 1},   {0.5, 2, 1}, {600, 30, 0}};
  for (const auto& c : clocks) {
    for (const int pieces : {24, 16, 8, 3}) {
      for (const int moves : {1, 2, 9}) {
        const MoveTime time = AllotMoveTime(Clock(c.own, c.own, c.increment, c.movesToGo), pieces, moves);
        EXPECT_GE(time.target, kShortestMove) << c.own;
        EXPECT_LE(time.target, time.longest) << c.own;
        // Whatever the unrest, the clock keeps the overhead's time, and a move never spends more
        // than its share of what is left (the increment comes after it).
        if (c.own > kClockOverheadSeconds + kShortestMove) {
          EXPECT_LE(time.longest, c.own - kClockOverheadSeconds + 1e-12) << c.own;
          EXPECT_LE(time.longest, c.own * kLongestShare + c.increment + 1e-12) << c.own;
        } else {
          EXPECT_EQ(time.longest, kShortestMove) << c.own;
        }
      }
    }
  }
}

TEST(GameClock, ALongGameOnTheClockEndsWithTimeLeft) {
  // A model of the search on the clock: a move takes a fifth more than its time (the run-on past
  // the limit), every seventh five times it (the unrest), never more than the longest, and each
  // answer costs 5 ms more on its way. A hundred moves a side is a long game; the match's ply
  // limit allows two hundred, which the increments survive too.
  const struct {
    double base, increment;
    int moves;
  } controls[] = {{60, 0, 100}, {10, 0.1, 200}, {60, 1, 200}, {10, 0, 100}, {3, 0, 100}, {300, 0, 100}};
  for (const auto& control : controls) {
    double own = control.base;
    double least = own;
    for (int move = 0; move < control.moves; ++move) {
      const int pieces = std::max(3, 24 - move / 6);
      const MoveTime time = AllotMoveTime(Clock(own, control.base, control.increment), pieces, 2 + move % 5);
      own -= std::min(time.longest, (move % 7 == 0 ? 5.0 : 1.2) * time.target) + 0.005;
      least = std::min(least, own);
      own += control.increment;
    }
    EXPECT_GT(least, 0) << control.base << "+" << control.increment;
  }
}

}  // namespace
}  // namespace korvel
