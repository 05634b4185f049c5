/*
 * Turns time controls and remaining times to and from text, and keeps two countdowns of which one
 * at most runs. A running side's stored time is stale: it is charged only when the clock stops,
 * and until then Left subtracts the time since the start. Start and Punch both charge through
 * Stop, so times passed in must come from one clock and not go backwards.
 */
#include "play/game_clock.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace korvel {
namespace {

constexpr double kLongestControl = 24 * 3600.0;

bool ParseSeconds(std::string_view text, double& value) {
  // from_chars would accept a minus sign, so "60+-1" is refused here.
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  double read = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  // The whole text must be used up, so "60+1+2" fails on its second part; "inf" and "nan" parse as
  // numbers and are refused as not finite.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(read)) return false;
  value = read;
  return true;
}

// %g drops trailing zeros but keeps six significant digits: 1234.567 becomes "1234.57".
std::string Seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::string TimeControl::Text() const {
  if (!Timed()) return "-";
  return Seconds(baseSeconds) + "+" + Seconds(incrementSeconds);
}

bool ParseTimeControl(std::string_view text, TimeControl& control) {
  const std::size_t plus = text.find('+');
  TimeControl read;
  if (!ParseSeconds(text.substr(0, plus), read.baseSeconds)) return false;
  if (plus != std::string_view::npos && !ParseSeconds(text.substr(plus + 1), read.incrementSeconds)) return false;
  if (!(read.baseSeconds > 0) || read.baseSeconds > kLongestControl || read.incrementSeconds > kLongestControl)
    return false;
  control = read;
  return true;
}

void GameClock::Reset(const TimeControl& control) {
  control_ = control;
  left_[0] = left_[1] = control.baseSeconds;
  running_ = -1;
  since_ = 0;
}

void GameClock::Start(int side, double now) {
  Stop(now);
  running_ = side & 1;
  since_ = now;
}

void GameClock::Stop(double now) {
  if (running_ < 0) return;
  left_[running_] -= now - since_;
  running_ = -1;
}

double GameClock::Punch(double now) {
  // Kept first because Stop clears running_. With 60+1, started at 100 and punched at 104, the
  // mover has 60 - 4 + 1 = 57.
  const int mover = running_;
  if (mover < 0) return 0;
  Stop(now);
  // A move made after the flag fell does not bring the clock back.
  if (left_[mover] > 0) left_[mover] += control_.incrementSeconds;
  Start(mover ^ 1, now);
  return left_[mover];
}

double GameClock::Left(int side, double now) const {
  const int s = side & 1;
  return s == running_ ? left_[s] - (now - since_) : left_[s];
}

void GameClock::SetLeft(int side, double seconds) {
  // Time run since the last start is dropped uncharged, for either side.
  running_ = -1;
  left_[side & 1] = seconds;
}

std::string ClockText(double seconds) {
  char text[32];
  // Written as a negation so that NaN also ends here.
  if (!(seconds > 0)) return "0:00";
  if (seconds < 10) {
    // Tenths shown are tenths left: 9.96 s shows 9.9 until it is 9.9, never 10.0.
    const int tenths = static_cast<int>(std::floor(seconds * 10));
    std::snprintf(text, sizeof text, "0:%02d.%d", tenths / 10, tenths % 10);
    return text;
  }
  const long whole = static_cast<long>(std::floor(seconds));
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace korvel
