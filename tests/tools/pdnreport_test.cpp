#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/process.h"

namespace korvel {
namespace {

using testing::RunIn;

TEST(PdnReport, ShowsWhereEachSkippedGameStopped) {
  const auto result =
      RunIn(std::string(KORVEL_TEST_DATA) + "/pdn",
            std::string(KORVEL_TOOL) + " pdnreport two_black_wins_and_an_illegal_game.pdn missing.pdn");
  // The whole output is compared, so the order of lines counts too. Plies count from 1: after
  // 11-15 and 24-20, ply 3 is Black's, and 23-19 would move a White man.
  EXPECT_EQ(
      result.output,
      "  game 3 (third: Black plays a White move / ? - ?): skipped at ply 3 (Black to move), word \"23-19\"\n"
      "    position B:W20,23,22,21,28,27,26,25,32,31,30,29:B4,3,2,1,8,7,6,5,12,10,9,15.\n"
      "    legal moves: 15-19 15-18 9-14 9-13 10-14 12-16 7-11 8-11\n"
      "two_black_wins_and_an_illegal_game.pdn: 3 games, 2 read, 1 skipped, 0 read with move-like words "
      "left over\n"
      "missing.pdn: cannot be read\n"
      "total: 2 read, 1 skipped\n");
  EXPECT_EQ(result.exitCode, 1);
}

TEST(PdnReport, FlagsAGameThatEndsBeforeItsLastMove) {
  testing::TempFolder folder;
  std::FILE* file = std::fopen((folder.path() / "cut.pdn").c_str(), "w");
  // Three moves stand before a1-0 and 22-17 after it, hence 3 read against 4 move-like words.
  std::fputs("1. 11-15 23-19 2. 8-11 a1-0 22-17 *\n", file);
  // Closing flushes the buffered text, which the child process could otherwise miss.
  std::fclose(file);
  const auto result = RunIn(folder.path(), std::string(KORVEL_TOOL) + " pdnreport cut.pdn");
  EXPECT_NE(result.output.find("game 1 (? / ? - ?): read 3 moves, the text has 4 move-like words"),
            std::string::npos)
      << result.output;
}

// Variations hold moves that were not played: the game reads whole and none of their words is left
// over; a skipped game is named by its tags with their escapes read.
TEST(PdnReport, VariationsAreNotTheGamesMovesAndEscapedTagsNameTheGame) {
  testing::TempFolder folder;
  std::ofstream(folder.path() / "variations.pdn") << "[Event \"the \\\"open\\\"\"]\n1. 11-15 23-19 (1... "
                                                     "22-18 (1... 21-17) 15x22 25x18) 2. 8-11 22-17 *\n"
                                                  << "[Event \"a \\\"b\\\"\"]\n1. 11-15 (9-14) 11-16 *\n";
  const auto result = RunIn(folder.path(), std::string(KORVEL_TOOL) + " pdnreport variations.pdn");
  EXPECT_NE(
      result.output.find("  game 2 (a \"b\" / ? - ?): skipped at ply 2 (White to move), word \"11-16\""),
      std::string::npos)
      << result.output;
  EXPECT_NE(
      result.output.find("variations.pdn: 2 games, 1 read, 1 skipped, 0 read with move-like words left over"),
      std::string::npos)
      << result.output;
}

// A tag value or a word of 50,000 characters is reported (cut to a line), never a crash; the exit
// code tells a clean collection from one with a skipped game or an unreadable file.
TEST(PdnReport, LongValuesAndWordsAreReportedAndTheExitCodeTellsACleanFile) {
  const std::string many(50000, 'a');
  // As a square number this overflows every integer type. The report is expected to show 80
  // characters, then three dots.
  const std::string digits(50000, '1');
  const struct {
    std::string text;
    std::string expected;  // a line of the report
    int exitCode;
  } cases[] = {
      {"[Event \"" + many + "\"]\n1. 11-15 *\n", "long.pdn: 1 games, 1 read, 0 skipped", 0},
      {"[Event \"" + many + "\"]\n1. 11-15 12x16 *\n", "  game 1 (" + many.substr(0, 80) + "... / ? - ?)", 1},
      {"1. 11-15 " + digits + "-2 *\n", "word \"" + digits.substr(0, 80) + "...\"", 1},
      {"1. " + many + " 11-15 " + many + "\n[Event \"x\"]\n1. " + digits + "-19! " + many + " *\n",
       "long.pdn: 2 games, 2 read, 0 skipped, 0 read with move-like words left over", 0},
  };
  for (const auto& c : cases) {
    testing::TempFolder folder;
    // The temporary stream closes at the end of this statement, before the tool starts.
    std::ofstream(folder.path() / "long.pdn") << c.text;
    const auto result = RunIn(folder.path(), std::string(KORVEL_TOOL) + " pdnreport long.pdn");
    EXPECT_NE(result.output.find(c.expected), std::string::npos) << result.output.substr(0, 300);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output.substr(0, 300);
  }
}

}  // namespace
}  // namespace korvel
