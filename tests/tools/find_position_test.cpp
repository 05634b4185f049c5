// korvel-tool find-position end to end: one line per game found (file, game number, the move
// played next), the count last, the refused games named on the error stream, the index kept in
// the user's data folder after the first search.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.h"

namespace korvel {
namespace {

using testing::RunIn;
using testing::TempFolder;

const std::string kAfterTwoMoves = "B:W19,21,22,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,12,15";

// The tool with its data folder in `folder`, so that the tests keep their indexes to themselves.
std::string Tool(const TempFolder& folder, const std::string& arguments) {
  return "XDG_DATA_HOME='" + (folder.path() / "data").string() + "' " + KORVEL_TOOL + " find-position " +
         arguments;
}

class FindPosition : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(std::string(KORVEL_TEST_DATA) + "/collections/small.pdn",
                               folder.path() / "small.pdn");
  }
  TempFolder folder;
};

TEST_F(FindPosition, ListsEachGameWithTheMovePlayedNextAndTheCount) {
  const auto result = RunIn(folder.path(), Tool(folder, "'" + kAfterTwoMoves + "' small.pdn 2>refused.txt"));
  EXPECT_EQ(result.output, "small.pdn 1 8-11 ply 2\nsmall.pdn 2 9-13 ply 2\n2 games found\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(testing::ReadWholeFile(folder.path() / "refused.txt"),
            "small.pdn game 5 refused: line 33: move 2 (Black's), \"15-11\", isn't legal\n"
            "small.pdn game 7 refused: line 45: the FEN tag holds no possible position (square 5 is named "
            "twice)\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() / "data/korvel/collection-index"),
                          std::filesystem::directory_iterator()),
            1);

  // Again, from the kept index, with the colours reversed too and over two files.
  const auto reversed = RunIn(
      folder.path(), Tool(folder, "--reversed '" + kAfterTwoMoves + "' small.pdn small.pdn 2>/dev/null"));
  EXPECT_EQ(reversed.output,
            "small.pdn 1 8-11 ply 2\nsmall.pdn 2 9-13 ply 2\nsmall.pdn 6 24-20 ply 2 colours-reversed\n"
            "small.pdn 1 8-11 ply 2\nsmall.pdn 2 9-13 ply 2\nsmall.pdn 6 24-20 ply 2 colours-reversed\n"
            "6 games found\n");
  const auto kings = RunIn(folder.path(), Tool(folder, "B:WK32:BK1 small.pdn 2>/dev/null"));
  EXPECT_EQ(kings.output, "small.pdn 8 1-6 ply 0\n1 game found\n");
  const auto none = RunIn(folder.path(), Tool(folder, "B:W32:B1 small.pdn 2>/dev/null"));
  EXPECT_EQ(none.output, "0 games found\n");
  EXPECT_EQ(none.exitCode, 0);
}

TEST_F(FindPosition, RefusesWhatItCannotSearchWithAMessage) {
  const struct {
    std::string arguments;
    std::string message;
    std::string output;
  } cases[] = {
      {"'B:W5:B5' small.pdn", "find-position: \"B:W5:B5\" is no position (square 5 is named twice)", ""},
      {"small.pdn", "find-position: a position and at least one file are needed", ""},
      {"--colours '" + kAfterTwoMoves + "' small.pdn", "find-position: unknown option --colours", ""},
      {"'" + kAfterTwoMoves + "' missing.pdn small.pdn",
       "find-position: Couldn't read missing.pdn: it doesn't exist",
       "small.pdn 1 8-11 ply 2\nsmall.pdn 2 9-13 ply 2\n2 games found\n"},
  };
  for (const auto& c : cases) {
    const auto result = RunIn(folder.path(), Tool(folder, c.arguments + " 2>errors.txt"));
    EXPECT_EQ(result.exitCode, 1) << c.arguments;
    EXPECT_EQ(result.output, c.output) << c.arguments;
    const std::string errors = testing::ReadWholeFile(folder.path() / "errors.txt");
    EXPECT_TRUE(errors.starts_with(c.message)) << errors;
  }
}

}  // namespace
}  // namespace korvel
