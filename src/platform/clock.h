#pragma once
// The program's one monotonic clock.
#include <chrono>

namespace korvel {

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace korvel
