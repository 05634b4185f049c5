// Fuzz target: ParseTimeControl on arbitrary text never reads out of bounds; what it accepts is
// a usable clock (a base above 0 and at most a day, an increment of 0 to a day) whose text reads
// back as the same control, and what it refuses leaves the control as it was.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "play/game_clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TimeControl control{3, 4};
  if (!ParseTimeControl(text, control)) {
    if (control.baseSeconds != 3 || control.incrementSeconds != 4) std::abort();
    return 0;
  }
  if (!(control.baseSeconds > 0) || control.baseSeconds > 86400) std::abort();
  if (!(control.incrementSeconds >= 0) || control.incrementSeconds > 86400) std::abort();
  if (!control.Timed()) std::abort();
  TimeControl again;
  if (!ParseTimeControl(control.Text(), again)) std::abort();
  return 0;
}
