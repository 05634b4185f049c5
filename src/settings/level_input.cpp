#include "settings/level_input.h"

#include <charconv>
#include <cmath>

namespace korvel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A whole number: optional sign, then digits only. Its value saturates far above any depth, so
// that 99999999999999999999999 stays a large number instead of wrapping to a small one.
bool ReadWholeNumber(std::string_view text, long long& value) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  long long magnitude = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    if (magnitude < 1000000) magnitude = magnitude * 10 + (c - '0');
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

// A plain decimal number: optional sign, digits with at most one point (at least one digit),
// optional exponent. The syntax is checked here because the library readers also take "inf",
// "nan" and hexadecimal; std::from_chars reads it the same in every locale.
bool ReadDecimal(std::string_view text, double& value) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::size_t i = 0, digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  bool tinyExponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) tinyExponent = text[i++] == '-';
    const std::size_t exponentStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == exponentStart) return false;
  }
  if (i != text.size()) return false;
  double magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error == std::errc::result_out_of_range) {
    // Beyond what a double holds: far too long a time, or a positive time far too short.
    magnitude = tinyExponent ? 1e-300 : HUGE_VAL;
  } else if (error != std::errc() || end != text.data() + text.size()) {
    return false;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

// A typed number as a message quotes it: long runs of digits cut short.
std::string Quoted(std::string_view text) {
  text = TrimBlanks(text);
  return text.size() <= 24 ? std::string(text) : std::string(text.substr(0, 21)) + "...";
}

}  // namespace

LevelChoice ReadLevelInput(std::string_view depthText, std::string_view timeText) {
  LevelChoice choice;
  long long depth = 0;
  if (!ReadWholeNumber(depthText, depth)) {
    choice.problem = "Max Depth must be a whole number from 1 to 64.";
    return choice;
  }
  if (depth < kLowestLevelDepth || depth > kHighestLevelDepth) {
    choice.problem = "Max Depth must be from 1 to 64 (not " + Quoted(depthText) + ").";
    return choice;
  }
  constexpr const char* kTimeRange = "0.01 to 86400 (a day), or 0 to keep the time";
  double seconds = 0;
  if (!ReadDecimal(timeText, seconds)) {
    choice.problem = std::string("Max Seconds/Move must be a number: ") + kTimeRange + ".";
    return choice;
  }
  // A time of 0 is no choice of time: the time per move stays as it was.
  choice.setTime = seconds != 0;
  if (choice.setTime && !(seconds >= kShortestLevelSeconds && seconds <= kLongestLevelSeconds)) {
    choice.problem = std::string("Max Seconds/Move must be from ") + kTimeRange + " (not " + Quoted(timeText) + ").";
    return choice;
  }
  choice.accepted = true;
  choice.depth = static_cast<int>(depth);
  if (choice.setTime) choice.seconds = static_cast<float>(seconds);
  return choice;
}

}  // namespace korvel
