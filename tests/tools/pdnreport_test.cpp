#include <gtest/gtest.h>

#include <string>

#include "support/process.h"

namespace korvel {
namespace {

using testing::RunIn;

TEST(PdnReport, ShowsWhereEachSkippedGameStopped) {
  const auto result =
      RunIn(std::string(KORVEL_TEST_DATA) + "/pdn",
            std::string(KORVEL_TOOL) + " pdnreport two_black_wins_and_an_illegal_game.pdn missing.pdn");
  EXPECT_EQ(
      result.output,
      "  game 3 (third: Black plays a White move / ? - ?): skipped at ply 3 (Black to move), word \"23-19\"\n"
      "    position B:W20,23,22,21,28,27,26,25,32,31,30,29:B4,3,2,1,8,7,6,5,12,10,9,15.\n"
      "    legal moves: 15-19 15-18 9-14 9-13 10-14 12-16 7-11 8-11\n"
      "two_black_wins_and_an_illegal_game.pdn: 3 games, 2 read, 1 skipped, 0 read with move-like words "
      "left over\n"
      "missing.pdn: cannot be read\n"
      "total: 2 read, 1 skipped\n");
  EXPECT_EQ(result.exitCode, 0);
}

TEST(PdnReport, FlagsAGameThatEndsBeforeItsLastMove) {
  testing::TempFolder folder;
  std::FILE* file = std::fopen((folder.path() / "cut.pdn").c_str(), "w");
  std::fputs("1. 11-15 23-19 2. 8-11 a1-0 22-17 *\n", file);
  std::fclose(file);
  const auto result = RunIn(folder.path(), std::string(KORVEL_TOOL) + " pdnreport cut.pdn");
  EXPECT_NE(result.output.find("game 1 (? / ? - ?): read 3 moves, the text has 4 move-like words"),
            std::string::npos)
      << result.output;
}

}  // namespace
}  // namespace korvel
