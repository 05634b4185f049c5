#include "settings/level_input.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(LevelInput, NumbersAreReadAsTheyAreAndBroughtIntoTheMenusRange) {
  const struct {
    const char* depth;
    const char* time;
    int expectDepth;
    bool expectSetTime;
    float expectSeconds;
  } cases[] = {
      {"12", "0.3", 12, true, 0.3f},
      {" 20 ", " 2 ", 20, true, 2.0f},
      {"+8", "1e-1", 8, true, 0.1f},
      {"1", "0", 2, false, 0.0f},  // below the lowest depth; a time of 0 keeps the old time
      {"-5", "-3", 2, false, 0.0f},
      {"100", "0.001", 64, true, 0.01f},
      {"64", ".5", 64, true, 0.5f},
      {"3", "7.", 3, true, 7.0f},
      // Far too large to hold: still the largest number, never a small one.
      {"99999999999999999999999", "1e999", 64, true, 86400.0f},
      {"-99999999999999999999999", "1e-999", 2, true, 0.01f},
      {"5", "-1e999", 5, false, 0.0f},
      {"5", "1000000", 5, true, 86400.0f},
  };
  for (const auto& c : cases) {
    const LevelChoice choice = ReadLevelInput(c.depth, c.time);
    ASSERT_TRUE(choice.accepted) << c.depth << " / " << c.time << ": " << choice.problem;
    EXPECT_EQ(choice.depth, c.expectDepth) << c.depth;
    EXPECT_EQ(choice.setTime, c.expectSetTime) << c.time;
    if (c.expectSetTime) {
      EXPECT_FLOAT_EQ(choice.seconds, c.expectSeconds) << c.time;
    }
  }
}

TEST(LevelInput, TextThatIsNoNumberIsRefusedWithAMessage) {
  const struct {
    const char* depth;
    const char* time;
    const char* problem;
  } cases[] = {
      {"2O", "1", "Max Depth must be a whole number."},
      {"", "1", "Max Depth must be a whole number."},
      {"x", "1", "Max Depth must be a whole number."},
      {"12.5", "1", "Max Depth must be a whole number."},
      {"1e3", "1", "Max Depth must be a whole number."},
      {"0x10", "1", "Max Depth must be a whole number."},
      {"- 5", "1", "Max Depth must be a whole number."},
      {"8", "nan", "Max Seconds/Move must be a number."},
      {"8", "inf", "Max Seconds/Move must be a number."},
      {"8", "-infinity", "Max Seconds/Move must be a number."},
      {"8", "0x10", "Max Seconds/Move must be a number."},
      {"8", "1,5", "Max Seconds/Move must be a number."},
      {"8", "", "Max Seconds/Move must be a number."},
      {"8", ".", "Max Seconds/Move must be a number."},
      {"8", "1e", "Max Seconds/Move must be a number."},
      {"8", "2 sec", "Max Seconds/Move must be a number."},
      {"8", "1..2", "Max Seconds/Move must be a number."},
  };
  for (const auto& c : cases) {
    const LevelChoice choice = ReadLevelInput(c.depth, c.time);
    EXPECT_FALSE(choice.accepted) << c.depth << " / " << c.time;
    EXPECT_EQ(choice.problem, c.problem) << c.depth << " / " << c.time;
  }
}

}  // namespace
}  // namespace korvel
