#pragma once
// Milliseconds of the monotonic clock, the unit of the search's start and report times.
#include <chrono>
#include <cstdint>

#include "platform/clock.h"

namespace korvel {

inline std::int64_t SearchClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace korvel
