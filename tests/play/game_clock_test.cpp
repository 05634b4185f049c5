// The game clock: time controls read and written, each side's time charged and its increment
// added, the flag, and the clock's face.
#include "play/game_clock.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(TimeControls, ReadAndWrittenAsBasePlusIncrement) {
  const struct {
    const char* text;
    bool good;
    double base, increment;
    const char* written;
  } cases[] = {
      {"60+1", true, 60, 1, "60+1"},   {"10+0.1", true, 10, 0.1, "10+0.1"}, {"300", true, 300, 0, "300+0"},
      {"1800+5", true, 1800, 5, "1800+5"}, {"0.5+0", true, 0.5, 0, "0.5+0"},
      {"0+1", false, 0, 0, ""},        {"-60+1", false, 0, 0, ""},        {"60+-1", false, 0, 0, ""},
      {"60+", false, 0, 0, ""},        {"+1", false, 0, 0, ""},           {"60+1+2", false, 0, 0, ""},
      {"1e9", false, 0, 0, ""},        {"inf", false, 0, 0, ""},          {"nan+1", false, 0, 0, ""},
      {"", false, 0, 0, ""},           {"60 +1", false, 0, 0, ""},        {"sixty", false, 0, 0, ""},
  };
  for (const auto& c : cases) {
    TimeControl control;
    control.baseSeconds = 7;  // left alone when the text is refused
    EXPECT_EQ(ParseTimeControl(c.text, control), c.good) << c.text;
    if (!c.good) {
      EXPECT_EQ(control.baseSeconds, 7) << c.text;
      continue;
    }
    EXPECT_DOUBLE_EQ(control.baseSeconds, c.base) << c.text;
    EXPECT_DOUBLE_EQ(control.incrementSeconds, c.increment) << c.text;
    EXPECT_EQ(control.Text(), c.written) << c.text;
  }
  EXPECT_EQ(TimeControl{}.Text(), "-");
}

TEST(GameClocks, ChargeTheMoverAndAddTheIncrementUntilTheFlagFalls) {
  GameClock clock;
  clock.Reset({60, 2});
  EXPECT_EQ(clock.Running(), -1);
  EXPECT_DOUBLE_EQ(clock.Left(0, 100), 60);
  clock.Start(0, 100);
  EXPECT_DOUBLE_EQ(clock.Left(0, 110.5), 49.5);  // running
  EXPECT_DOUBLE_EQ(clock.Left(1, 110.5), 60);    // waiting
  EXPECT_DOUBLE_EQ(clock.Punch(110.5), 51.5);    // 49.5 and the increment
  EXPECT_EQ(clock.Running(), 1);
  EXPECT_DOUBLE_EQ(clock.Left(1, 115.5), 55);
  // Stopped (a game stepped back, a set-up): nothing runs, nothing is charged.
  clock.Stop(115.5);
  EXPECT_EQ(clock.Running(), -1);
  EXPECT_DOUBLE_EQ(clock.Left(1, 1000), 55);
  clock.Start(1, 1000);
  EXPECT_FALSE(clock.FlagFallen(1054.9));
  EXPECT_TRUE(clock.FlagFallen(1055));
  // A move after the flag fell gets no increment: the time stays gone.
  EXPECT_LT(clock.Punch(1056), 0);
  EXPECT_DOUBLE_EQ(clock.Left(1, 1056), -1);
  EXPECT_EQ(clock.Running(), 0);
  // Set from a record's reading: the clock stops there.
  clock.SetLeft(0, 12.5);
  EXPECT_EQ(clock.Running(), -1);
  EXPECT_DOUBLE_EQ(clock.Left(0, 5000), 12.5);
  EXPECT_FALSE(clock.FlagFallen(5000));
  // A punch with no clock running changes nothing.
  EXPECT_EQ(clock.Punch(6000), 0);
  EXPECT_DOUBLE_EQ(clock.Left(0, 6000), 12.5);
}

TEST(GameClocks, ShowMinutesAndSecondsWithTenthsUnderTenSeconds) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {60, "1:00"},    {59.99, "0:59"}, {10, "0:10"},       {9.99, "0:09.9"},  {9.9, "0:09.9"},
      {0.05, "0:00.0"}, {0, "0:00"},    {-3, "0:00"},       {605.5, "10:05"},  {1800, "30:00"},
      {3725, "1:02:05"}, {10.01, "0:10"},
  };
  for (const auto& c : cases) EXPECT_EQ(ClockText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace korvel
