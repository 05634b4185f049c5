// The search's time rules as functions of the elapsed time: when the main thread stops inside an
// iteration, and when the root starts another one.
#include "search/search_clock.h"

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

}  // namespace
}  // namespace korvel
