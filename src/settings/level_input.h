#pragma once
// Reading the two numbers typed into the "User-Defined Level" dialog. Strict: a value is either
// read as the number it is (then brought into range) or refused with a message, never read as
// some other number.
#include <string>
#include <string_view>

namespace korvel {

inline constexpr int kLowestLevelDepth = 2;  // the depth menu's range
inline constexpr int kHighestLevelDepth = 64;
inline constexpr float kShortestLevelSeconds = 0.01f;
inline constexpr float kLongestLevelSeconds = 86400.0f;  // a day per move

struct LevelChoice {
  bool accepted = false;  // false: nothing changes, `problem` says why
  std::string problem;
  int depth = kLowestLevelDepth;  // a whole number of plies, brought into 2..64
  bool setTime = false;           // false when the typed time is 0 or below: the time stays as it was
  float seconds = 0.0f;           // brought into 0.01..86400 when setTime
};

// The depth is a whole number with optional sign and blanks around it; the time a plain decimal
// number ("2", "0.5", "1e-2"). Anything else (empty text, "2O", "nan", "inf", "0x10", "1,5") is
// refused. Numbers too large to hold are still numbers: they are brought to the top of the range.
LevelChoice ReadLevelInput(std::string_view depthText, std::string_view timeText);

}  // namespace korvel
