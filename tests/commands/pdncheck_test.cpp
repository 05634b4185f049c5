/*
 * Runs the built program through shell commands, as a user would, and checks what it prints, its
 * exit code and the files it leaves. Report spells the expected summary for a set of counts, so a
 * table row needs just file names, numbers and an exit code. Files made or copied by a test lie in
 * a temporary folder where the command then runs, while the two tables of cases run inside the
 * data folders. Across the cases the exit code is 0 when at least one game was read and none was
 * skipped, and 1 otherwise.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "damaged_games.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::RunIn;
using testing::TempFolder;

const std::string kData = std::string(KORVEL_TEST_DATA) + "/pdn/";

// The three label counts must add up to the number of positions: Report(3, 1, 8, 6, 0, 2) has 6 +
// 0 + 2 = 8.
std::string Report(int read, int skipped, int positions, int blackWins, int whiteWins, int draws) {
  return std::to_string(read) + " games read, " + std::to_string(skipped) + " skipped (illegal move), " +
         std::to_string(positions) +
         " training positions\npositions labelled 1-0 : " + std::to_string(blackWins) +
         ", 0-1 : " + std::to_string(whiteWins) + ", 1/2-1/2 : " + std::to_string(draws) + "\n";
}

TEST(PdnCheck, WithoutFilesPrintsTheUsage) {
  TempFolder folder;
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " pdncheck");
  EXPECT_EQ(result.output, "usage : pdncheck <file.pdn> [more files]\n");
  EXPECT_EQ(result.exitCode, 1);
}

TEST(PdnCheck, CountsGamesPositionsAndLabelsOfEachFile) {
  // Counts add up over the files of one run: the last row joins the files of the first two, so 2 +
  // 1 games and 6 + 2 positions give 3 and 8, and the one skipped game still makes the exit code
  // 1. A file that can't be found does not fail the run as long as another one yields a game.
  const struct {
    const char* files;
    std::string report;
    int exitCode;
  } cases[] = {
      {"two_black_wins_and_an_illegal_game.pdn", Report(2, 1, 6, 6, 0, 0), 1},
      {"no_result_tag.pdn", Report(1, 0, 2, 0, 0, 2), 0},
      {"only_tags.pdn", Report(0, 0, 0, 0, 0, 0), 1},
      {"missing.pdn", Report(0, 0, 0, 0, 0, 0), 1},
      {"missing.pdn no_result_tag.pdn only_tags.pdn", Report(1, 0, 2, 0, 0, 2), 0},
      {"no_result_tag.pdn two_black_wins_and_an_illegal_game.pdn", Report(3, 1, 8, 6, 0, 2), 1},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    // Run inside the data folder so that the rows can hold bare names; the shell splits them at
    // the blanks into separate arguments.
    const auto result = RunIn(kData, std::string(KORVEL_BIN) + " pdncheck " + c.files);
    EXPECT_EQ(result.output, c.report) << c.files;
    EXPECT_EQ(result.exitCode, c.exitCode) << c.files;
  }
}

// A variation shows moves that were not played: pdncheck, exporttraining and the annotator read the
// game around it whole, and the annotator writes it back after its move, where the reader finds it
// again.
TEST(PdnReaders, EveryCommandPassesOverVariations) {
  TempFolder folder;
  // The stream is a temporary, closed at the end of this statement, so the whole file is there
  // before the first command reads it. The game's own moves are 11-15, 23-19, 8-11 and 22-17,
  // hence the 4 positions expected below; counting the four bracketed moves as well would give 8.
  std::ofstream(folder.path() / "v.pdn") << "[Event \"v\"]\n[Result \"1-0\"]\n1. 11-15 23-19 (1... 22-18 "
                                            "(1... 21-17) 15x22 25x18) 2. 8-11 22-17 1-0\n";
  const auto check = RunIn(folder.path(), std::string(KORVEL_BIN) + " pdncheck v.pdn");
  EXPECT_EQ(check.output, Report(1, 0, 4, 4, 0, 0));
  EXPECT_EQ(check.exitCode, 0);
  const auto exported = RunIn(folder.path(), std::string(KORVEL_BIN) + " exporttraining v.pdn");
  EXPECT_EQ(exported.output.substr(0, exported.output.find('\n')),
            "1 games read, 0 skipped (illegal move), 4 positions");
  EXPECT_EQ(exported.exitCode, 0);
  const auto annotated = RunIn(folder.path(), std::string(KORVEL_TOOL) + " annotate v.pdn out.pdn --depth 1");
  EXPECT_NE(annotated.output.find("game 1: 4 moves"), std::string::npos) << annotated.output;
  EXPECT_EQ(annotated.exitCode, 0) << annotated.output;
  std::ifstream in(folder.path() / "out.pdn");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The brace ends the comment that annotate puts after 23-19, so the variation has to come behind
  // that comment, with its nested part intact.
  EXPECT_NE(out.find("} (1... 22-18 (1... 21-17) 15x22 25x18)"), std::string::npos) << out;
  EXPECT_EQ(RunIn(folder.path(), std::string(KORVEL_BIN) + " pdncheck out.pdn").output,
            Report(1, 0, 4, 4, 0, 0))
      << out;
}

TEST(PdnCheck, TakesFileNamesWithBlanksWhole) {
  TempFolder folder;
  std::filesystem::copy_file(kData + "no_result_tag.pdn", folder.path() / "my games.pdn");
  // The quotes make the name one argument. Split again at the blank, it would be two files that
  // don't exist, and the report would show 0 games with exit code 1.
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " pdncheck 'my games.pdn'");
  EXPECT_EQ(result.output, Report(1, 0, 2, 0, 0, 2));
  EXPECT_EQ(result.exitCode, 0);
}

TEST(PdnCheck, WritesNoFile) {
  TempFolder folder;
  std::filesystem::copy_file(kData + "no_result_tag.pdn", folder.path() / "games.pdn");
  // The report goes to /dev/null, outside the folder, so the single entry counted below is the
  // copied input itself.
  RunIn(folder.path(), std::string(KORVEL_BIN) + " pdncheck games.pdn > /dev/null");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(PdnCheck, FoldersAndEmptyFilesReadAsNoGames) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "sub");
  std::ofstream(folder.path() / "empty.pdn").close();
  // Neither argument gives a message of its own: the output is the plain summary with zeros, and
  // the exit code is 1 because no game was read.
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " pdncheck sub empty.pdn");
  EXPECT_EQ(result.output, Report(0, 0, 0, 0, 0, 0));
  EXPECT_EQ(result.exitCode, 1);
}

// The public game collections kept beside the repository: how many games each holds that this
// reader takes, and how many it must refuse (a 10x10 game, and a Tinsley game whose 62nd move
// names a king on 32 that is on 28).
TEST(PdnCheck, ReadsThePublicCollections) {
  const std::filesystem::path collections =
      std::filesystem::path(KORVEL_SOURCE_DIR) / ".." / "shared" / "data" / "pdn";
  if (!std::filesystem::exists(collections / "cb_tinsley.pdn"))
    GTEST_SKIP() << "no collections at " << collections;
  // The exit code depends on games, not on positions: the 2400 games of the second row give no
  // training position and still end in 0, while one skipped game beside 723 read ones is enough
  // for 1. In the first row 2584 + 5068 + 18518 make up the 26170 positions.
  const struct {
    const char* file;
    std::string report;
    int exitCode;
  } cases[] = {
      {"cb_tinsley.pdn", Report(723, 1, 26170, 2584, 5068, 18518), 1},
      {"cb_11_man_english_fen.pdn", Report(2400, 0, 0, 0, 0, 0), 0},
      {"raven_german_open_2004_1game.pdn", Report(1, 0, 30, 0, 0, 30), 0},
      {"raven_sample_pdn30_example.pdn", Report(1, 0, 35, 0, 0, 35), 0},
      {"simonmaracine_vs_kingsrow_3games.pdn", Report(3, 0, 197, 164, 33, 0), 0},
      {"NEGATIVE_10x10_untagged_brunogui_test.pdn", Report(0, 1, 0, 0, 0, 0), 1},
  };
  for (const auto& c : cases) {
    const auto result = RunIn(collections, std::string(KORVEL_BIN) + " pdncheck " + c.file);
    EXPECT_EQ(result.output, c.report) << c.file;
    EXPECT_EQ(result.exitCode, c.exitCode) << c.file;
  }
}

// A game too long for the game record, or cut by a NUL byte, would be counted as read with only
// part of its moves; it is skipped instead, with its reason, and the run fails.
TEST(PdnCheck, SkipsGamesTooLongOrDamagedWithTheirReason) {
  TempFolder folder;
  testing::WriteDamagedCollection(folder.path() / "damaged.pdn");
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " pdncheck damaged.pdn");
  // Written out in full because Report has no place for the two extra reasons, which the summaries
  // of the other tests don't show. Neither damaged game counts as an illegal move.
  EXPECT_EQ(
      result.output,
      "1 games read, 0 skipped (illegal move), 1 skipped (longer than 2047 moves), 1 skipped (NUL byte), "
      "4 training positions\npositions labelled 1-0 : 4, 0-1 : 0, 1/2-1/2 : 0\n");
  EXPECT_EQ(result.exitCode, 1);
}

}  // namespace
}  // namespace korvel
