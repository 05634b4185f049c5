// korvel-tool build-wld and probe, run as programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/process.h"

namespace korvel {
namespace {

using testing::ReadWholeFile;
using testing::RunIn;
using testing::TempFolder;

// The path comes in as a string macro and is pasted unquoted into shell command lines, so it must
// be a single shell word.
const std::string kTool = KORVEL_TOOL;

TEST(BuildWldTool, RegeneratesTheCommittedArchiveByteForByte) {
  TempFolder folder;
  const testing::CommandResult run = RunIn(folder.path(), kTool + " build-wld out.pcd");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Both sides to move are counted, so reversing the colours pairs each black win with a white win
  // and the two counts must be equal. The three add up to 5,325,864, twice the 2,662,932
  // placements of two against two.
  EXPECT_NE(run.output.find("4 pieces: 968024 black wins, 968024 white wins, 3389816 draws"),
            std::string::npos)
      << run.output;
  const std::string built = ReadWholeFile(folder.path() / "out.pcd");
  const std::string committed =
      ReadWholeFile(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources/database.pcd");
  EXPECT_FALSE(built.empty());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both binary archives.
  EXPECT_TRUE(built == committed) << "resources/database.pcd is not what build-wld makes";
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.pcd.tmp"));
}

TEST(BuildWldTool, ReportsAFileItCannotWrite) {
  TempFolder folder;
  const testing::CommandResult run = RunIn(folder.path(), kTool + " build-wld missing/folder/out.pcd");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("cannot write missing/folder/out.pcd"), std::string::npos) << run.output;
}

// A write that fails (a file size limit here, as a full disk would) leaves nothing behind: no
// archive, no temporary file, and a previous archive as it was.
TEST(BuildWldTool, AFailedWriteLeavesNothingBehind) {
  TempFolder folder;
  std::ofstream(folder.path() / "out.pcd") << "previous";
  // Going over the limit raises SIGXFSZ, which would kill the tool. The program started by the
  // shell inherits the ignored signal, so the write returns an error instead and the tool can
  // clean up and exit with 1.
  const testing::CommandResult run =
      RunIn(folder.path(), "trap '' XFSZ; ulimit -f 16; " + kTool + " build-wld out.pcd");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("cannot write out.pcd"), std::string::npos) << run.output;
  EXPECT_EQ(ReadWholeFile(folder.path() / "out.pcd"), "previous");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(ProbeTool, PrintsTheDatabasesAnswer) {
  TempFolder folder;
  // The kings on 22 and 18 touch diagonally, so whichever side moves takes the other's last piece.
  // The last row has three White men, more than the database's two per side, yet "unknown" still
  // exits with 0.
  const struct {
    const char* fen;
    const char* answer;
  } cases[] = {
      {"B:WK22:BK18.", "black wins\n"},
      {"W:WK22:BK18.", "white wins\n"},
      {"B:WK1:BK32.", "draw\n"},
      {"B:W21,22,23:B1,2.", "unknown\n"},
  };
  for (const auto& c : cases) {
    const testing::CommandResult run = RunIn(folder.path(), kTool + " probe '" + c.fen + "'");
    EXPECT_EQ(run.exitCode, 0) << c.fen;
    EXPECT_EQ(run.output, c.answer) << c.fen;
  }
}

TEST(ProbeTool, ReadsDatabasePcdInTheWorkingFolder) {
  TempFolder folder;
  std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources/database.pcd",
                             folder.path() / "database.pcd");
  // The whole copy has to answer first, which ties the failure below to the shortening.
  ASSERT_EQ(RunIn(folder.path(), kTool + " probe 'B:WK22:BK18.'").output, "black wins\n");
  // A copy cut short cannot be decoded: the tool says so instead of answering.
  std::filesystem::resize_file(folder.path() / "database.pcd", 1000);
  const testing::CommandResult run = RunIn(folder.path(), kTool + " probe 'B:WK22:BK18.'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "the built-in database could not be loaded\n");
}

TEST(ProbeTool, RejectsTextThatIsNotAPosition) {
  TempFolder folder;
  const testing::CommandResult run = RunIn(folder.path(), kTool + " probe 'X:W1:B2'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "invalid FEN: X:W1:B2\n");
  EXPECT_EQ(RunIn(folder.path(), kTool + " probe").exitCode, 1);
}

}  // namespace
}  // namespace korvel
