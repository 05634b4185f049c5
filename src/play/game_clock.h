#pragma once
// The clocks of a game played on time: a time for the whole game and an increment added after
// each move, one clock per side, the side to move's running. It reads no clock of its own: every
// call is given the time now (seconds of a monotonic clock), so that a referee, the window and
// the tests each bring theirs, and a test can run a game of an hour in no time.
#include <string>
#include <string_view>

namespace korvel {

struct TimeControl {
  double baseSeconds = 0;       // each side's time for the game; 0: no game clock
  double incrementSeconds = 0;  // added to a side's clock after each of its moves

  bool Timed() const { return baseSeconds > 0; }
  bool operator==(const TimeControl&) const = default;
  // "60+1", "600+0", "10+0.1" (seconds), "-" without a clock.
  std::string Text() const;
};

// Reads "60+1", "10+0.1" or "300" (no increment); false on anything else, or a base that is not
// above 0 or longer than a day.
bool ParseTimeControl(std::string_view text, TimeControl& control);

class GameClock {
 public:
  // Both clocks at the control's base, none running.
  void Reset(const TimeControl& control);
  const TimeControl& Control() const { return control_; }

  // `side`'s clock runs from `now`; the other one stops (what it used is kept).
  void Start(int side, double now);
  // The running clock stops at `now`, keeping what it used; nothing runs after.
  void Stop(double now);
  // The running side has moved at `now`: its time is charged, the increment added unless its
  // flag had already fallen, and the other side's clock runs. Returns the mover's time left.
  double Punch(double now);

  // `side`'s time left at `now`, the running time taken off (below 0 once its flag has fallen).
  double Left(int side, double now) const;
  // Sets a side's time left, the clock stopped (a game stepped back to an earlier move).
  void SetLeft(int side, double seconds);
  // The side whose clock runs, or -1.
  int Running() const { return running_; }
  // The running side's time is gone.
  bool FlagFallen(double now) const { return running_ >= 0 && Left(running_, now) <= 0; }

 private:
  TimeControl control_;
  double left_[2] = {0, 0};  // as of the last start, stop or punch
  int running_ = -1;
  double since_ = 0;  // when the running clock was started
};

// A time left as a clock shows it: "m:ss", with tenths under ten seconds ("0:09.4"), "0:00"
// once it is gone; hours as "h:mm:ss".
std::string ClockText(double seconds);

}  // namespace korvel
