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
constexpr std::uint32_t kUntimedCheckInterval = 20000;
// Helpers only look at the stop flags, but they must stop soon after the main thread does: its
// answer waits for them to be joined.
constexpr std::uint32_t kHelperCheckInterval = 2000;
// A node budget is kept to within this many nodes: the low levels search only a few thousand.
constexpr std::uint32_t kNodeLimitCheckInterval = 64;

// The main thread reports its progress at most this often while it searches.
constexpr std::int64_t kProgressReportIntervalMs = 400;

// The root's unrest: when the root score moves by this much within an iteration, the search may
// run on for longer past its time limit (TimeToStop), by these factors.
constexpr int kUnrestScoreChange = 26;
constexpr int kStrongUnrestScoreChange = 50;
constexpr float kUnrestTimeFactor = 1.8f;
constexpr float kStrongUnrestTimeFactor = 2.5f;

// The time factor for a root score change of `change` points; 0 when the root is calm enough to
// leave the factor as it is.
constexpr float UnrestTimeFactor(int change) {
  if (change >= kStrongUnrestScoreChange) return kStrongUnrestTimeFactor;
  if (change >= kUnrestScoreChange) return kUnrestTimeFactor;
  return 0.0f;
}

// The longest a move may take, in units of the time limit. Past the limit the search runs on while
// the root is unsettled (up to twice the limit, stretched by the root's unrest), but never past
// this: the user gave a time per move, and a move several times longer than asked is a fault. It
// leaves room under three times the limit for what happens around the search (the clock checks,
// the answer reaching the other side, a busy machine).
constexpr double kLongestMove = 2.2;

// The main thread's stop rule, checked every check interval. Until the time limit the search goes
// on. After it, it stops while still on the iteration's first root move (that iteration can only
// confirm the move already found), when the root score is one-sided, and at twice the limit times
// the root's unrest factor, capped at `longestSeconds`.
inline bool TimeToStop(double elapsedSeconds, double limitSeconds, double longestSeconds, double timeFactor,
                       int rootMovesDone, int rootScore) {
  if (elapsedSeconds <= limitSeconds) return false;
  double runOn = 2.0 * limitSeconds * timeFactor;
  if (runOn > longestSeconds) runOn = longestSeconds;
  return elapsedSeconds > runOn || rootMovesDone == 0 || std::abs(rootScore) > kOneSidedScore;
}

// The same for a time per move, where no move takes longer than kLongestMove limits.
inline bool TimeToStop(double elapsedSeconds, double limitSeconds, double timeFactor, int rootMovesDone,
                       int rootScore) {
  return TimeToStop(elapsedSeconds, limitSeconds, kLongestMove * limitSeconds, timeFactor, rootMovesDone,
                    rootScore);
}

// Whether the root starts another iteration after one that took it to `elapsedSeconds`: not once
// the share `iterationTime` of the limit is gone, since the next iteration takes several times
// the last one and would only be cut off.
inline bool TimeForAnotherIteration(double elapsedSeconds, double limitSeconds, double iterationTime) {
  return elapsedSeconds <= limitSeconds * iterationTime;
}

}  // namespace korvel
