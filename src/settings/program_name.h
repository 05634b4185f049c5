#pragma once

namespace korvel {

// The program's title and banner, printed by the console commands and written into PDN files.
inline constexpr const char* kProgramBanner = "Korvel Checkers 2.4 avx2";

}  // namespace korvel
