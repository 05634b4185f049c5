#pragma once
// The search's clock and its time rules: milliseconds of the monotonic clock for start and report
// times, when the main thread stops inside an iteration and when the root starts another one.
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "board/score.h"
#include "platform/clock.h"

namespace korvel {

inline std::int64_t SearchClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// The most nodes between two looks at the clock for a search under a time limit (searches with no
// time limit look for a stop request every 20,000). At a tenth of a second per move the stop must
// come within a few milliseconds of its time, which 20,000 nodes, tens of milliseconds, are not;
// reading the clock once in a thousand nodes costs nothing measurable.
constexpr std::uint32_t kTimedCheckInterval = 1000;

// The longest a move may take, in units of the time limit. Past the limit the search runs on while
// the root is unsettled (up to twice the limit, stretched by the root's unrest), but never past
// this: the user gave a time per move, and a move several times longer than asked is a fault. It
// leaves room under three times the limit for what happens around the search (the clock checks,
// the answer reaching the other side, a busy machine).
constexpr double kLongestMove = 2.2;

// The main thread's stop rule, checked every check interval. Until the time limit the search goes
// on. After it, it stops while still on the iteration's first root move (that iteration can only
// confirm the move already found), when the root score is one-sided, and at twice the limit times
// the root's unrest factor, capped at kLongestMove limits.
inline bool TimeToStop(double elapsedSeconds, double limitSeconds, double timeFactor, int rootMovesDone,
                       int rootScore) {
  if (elapsedSeconds <= limitSeconds) return false;
  double runOn = 2.0 * limitSeconds * timeFactor;
  if (runOn > kLongestMove * limitSeconds) runOn = kLongestMove * limitSeconds;
  return elapsedSeconds > runOn || rootMovesDone == 0 || std::abs(rootScore) > kOneSidedScore;
}

// Whether the root starts another iteration after one that took it to `elapsedSeconds`: not once
// the share `iterationTime` of the limit is gone, since the next iteration takes several times
// the last one and would only be cut off.
inline bool TimeForAnotherIteration(double elapsedSeconds, double limitSeconds, double iterationTime) {
  return elapsedSeconds <= limitSeconds * iterationTime;
}

}  // namespace korvel
