/*
 * Feeds ReadLevelInput pairs of typed texts, a search depth and a time, and checks the LevelChoice
 * it returns. Accepted pairs must give the parsed numbers and say whether the time is to be set.
 * Refused pairs go through ExpectRefused, which compares the exact message, so a change of wording
 * or limits in the reader must be matched in these tables.
 */
#include "settings/level_input.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

// In each table row one text is bad and the other valid, so the message can come from only one of
// them.
struct RefusedInput {
  const char* depth;
  const char* time;
  const char* problem;  // the message the dialog shows
};

// Taking the array by reference lets N be deduced from the table, so rows can be added without
// keeping a count.
template <std::size_t N>
void ExpectRefused(const RefusedInput (&cases)[N]) {
  for (const RefusedInput& c : cases) {
    const LevelChoice choice = ReadLevelInput(c.depth, c.time);
    EXPECT_FALSE(choice.accepted) << c.depth << " / " << c.time;
    EXPECT_EQ(choice.problem, c.problem) << c.depth << " / " << c.time;
  }
}

// Blanks around a number, a leading plus, an exponent and a missing digit on one side of the point
// are all allowed. Both ends of each range are included: depth 1 and 64, time 0.01 and 86400.
TEST(LevelInput, NumbersInRangeAreReadAsTheyAre) {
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
      {"1", "0", 1, false, 0.0f},  // the lowest depth; a time of 0 keeps the old time
      {"64", ".5", 64, true, 0.5f},
      {"3", "7.", 3, true, 7.0f},
      {"5", "-0", 5, false, 0.0f},
      {"5", "0.01", 5, true, 0.01f},
      {"5", "86400", 5, true, 86400.0f},
  };
  for (const auto& c : cases) {
    const LevelChoice choice = ReadLevelInput(c.depth, c.time);
    // Stops the test at the first refused row, since the fields checked below mean something only
    // for an accepted choice.
    ASSERT_TRUE(choice.accepted) << c.depth << " / " << c.time << ": " << choice.problem;
    EXPECT_EQ(choice.depth, c.expectDepth) << c.depth;
    EXPECT_EQ(choice.setTime, c.expectSetTime) << c.time;
    // With a time of "0" or "-0" setTime is false, so seconds is not compared and the 0.0f in the
    // row is a filler.
    if (c.expectSetTime) {
      EXPECT_FLOAT_EQ(choice.seconds, c.expectSeconds) << c.time;
    }
  }
}

// These texts are well-formed numbers, so the message quotes them as typed, without outer blanks
// and with a very long one cut short. Numbers too big or too small for the type belong here too:
// 1e-999 must be refused, not rounded to 0 and taken as "keep the time".
TEST(LevelInput, NumbersOutOfRangeAreRefusedSayingTheRange) {
  const RefusedInput cases[] = {
      {"0", "1", "Max Depth must be from 1 to 64 (not 0)."},
      {"-5", "1", "Max Depth must be from 1 to 64 (not -5)."},
      {" 65", "1", "Max Depth must be from 1 to 64 (not 65)."},
      {"9999999999999999999999999999", "1", "Max Depth must be from 1 to 64 (not 999999999999999999999...)."},
      {"8", "-3", "Max Seconds/Move must be from 0.01 to 86400 (a day), or 0 to keep the time (not -3)."},
      {"8", "0.001", "Max Seconds/Move must be from 0.01 to 86400 (a day), or 0 to keep the time (not 0.001)."},
      {"8", "1000000", "Max Seconds/Move must be from 0.01 to 86400 (a day), or 0 to keep the time (not 1000000)."},
      {"8", "1e999", "Max Seconds/Move must be from 0.01 to 86400 (a day), or 0 to keep the time (not 1e999)."},
      {"8", "1e-999", "Max Seconds/Move must be from 0.01 to 86400 (a day), or 0 to keep the time (not 1e-999)."},
      {"8", "-1e999", "Max Seconds/Move must be from 0.01 to 86400 (a day), or 0 to keep the time (not -1e999)."},
  };
  ExpectRefused(cases);
}

// Here the message asks for a number and does not quote the text. Depth takes whole decimal
// numbers only, so "1e3" fails although the time field accepts exponents. The time field refuses
// "nan", "inf" and hexadecimal, which the C library's strtod would read as numbers.
TEST(LevelInput, TextThatIsNoNumberIsRefusedWithAMessage) {
  const RefusedInput cases[] = {
      {"2O", "1", "Max Depth must be a whole number from 1 to 64."},
      {"", "1", "Max Depth must be a whole number from 1 to 64."},
      {"x", "1", "Max Depth must be a whole number from 1 to 64."},
      {"12.5", "1", "Max Depth must be a whole number from 1 to 64."},
      {"1e3", "1", "Max Depth must be a whole number from 1 to 64."},
      {"0x10", "1", "Max Depth must be a whole number from 1 to 64."},
      {"- 5", "1", "Max Depth must be a whole number from 1 to 64."},
      {"8", "nan", "Max Seconds/Move must be a number: 0.01 to 86400 (a day), or 0 to keep the time."},
      {"8", "inf", "Max Seconds/Move must be a number: 0.01 to 86400 (a day), or 0 to keep the time."},
      {"8", "-infinity", "Max Seconds/Move must be a number: 0.01 to 86400 (a day), or 0 to keep the time."},
      {"8", "0x10", "Max Seconds/Move must be a number: 0.01 to 86400 (a day), or 0 to keep the time."},
      {"8", "1,5", "Max Seconds/Move must be a number: 0.01 to 86400 (a day), or 0 to keep the time."},
      {"8", "", "Max Seconds/Move must be a number: 0.01 to 86400 (a day), or 0 to keep the time."},
      {"8", ".", "Max Seconds/Move must be a number: 0.01 to 86400 (a day), or 0 to keep the time."},
      {"8", "1e", "Max Seconds/Move must be a number: 0.01 to 86400 (a day), or 0 to keep the time."},
      {"8", "2 sec", "Max Seconds/Move must be a number: 0.01 to 86400 (a day), or 0 to keep the time."},
      {"8", "1..2", "Max Seconds/Move must be a number: 0.01 to 86400 (a day), or 0 to keep the time."},
  };
  ExpectRefused(cases);
}

}  // namespace
}  // namespace korvel
