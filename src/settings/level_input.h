#pragma once
// Reading the two numbers typed into the "User-Defined Level" dialog. Strict: a value is either
// read as the number it is, within its range, or refused with a message that gives the range;
// never read as some other number nor quietly moved into range.
#include <string>
#include <string_view>

namespace korvel {

inline constexpr int kLowestLevelDepth = 1;  // the search's whole range of nominal depths
inline constexpr int kHighestLevelDepth = 64;
inline constexpr float kShortestLevelSeconds = 0.01f;
inline constexpr float kLongestLevelSeconds = 86400.0f;  // a day per move

struct LevelChoice {
  bool accepted = false;  // false: nothing changes, `problem` says why
  std::string problem;
  int depth = kLowestLevelDepth;  // a whole number of plies, 1..64
  bool setTime = false;           // false when the typed time is 0: the time stays as it was
  float seconds = 0.0f;           // 0.01..86400 when setTime
};

// The depth is a whole number with optional sign and blanks around it, from 1 to 64; the time a
// plain decimal number ("2", "0.5", "1e-2") from 0.01 to 86400 (a day), or 0 for no change.
// Anything else (empty text, "2O", "nan", "inf", "0x10", "1,5", a depth of 0 or 100, a time of
// -1 or 0.001) is refused.
LevelChoice ReadLevelInput(std::string_view depthText, std::string_view timeText);

}  // namespace korvel
