// korvel-tool build-dtw and probe --dtw, run as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "endgame/dtw_files.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::RunIn;
using testing::TempFolder;

// The steps share one folder and depend on their order: the first build makes the files that the
// second run skips and the probes read, and a file is cut short only after the probe that needs it
// whole.
TEST(DtwTool, BuildsResumesAndProbes) {
  TempFolder work;
  const std::string tool = KORVEL_TOOL;
  const auto built = RunIn(work.path(), tool + " build-dtw dtw --pieces 3");
  ASSERT_EQ(built.exitCode, 0) << built.output;
  EXPECT_NE(built.output.find("db_03_(1K1C_1K0C)"), std::string::npos) << built.output;
  EXPECT_NE(built.output.find("left"), std::string::npos) << built.output;
  EXPECT_NE(built.output.find("complete in dtw"), std::string::npos) << built.output;
  for (int file = 0; file < kDtwFileCount; ++file) {
    if (DtwFilePieces(file) > 3) continue;
    // This overload of file_size throws when the file is absent, so a file that was not built
    // fails the test too.
    EXPECT_EQ(std::filesystem::file_size(work.path() / "dtw" / DtwFileName(file)), DtwFileSize(file));
  }

  // The same command again must find its own output finished. The 992 bytes are one for each
  // placement of two kings on different squares, 32 * 31.
  const auto again = RunIn(work.path(), tool + " build-dtw dtw --pieces 3");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_NE(again.output.find("db_02_(1K0C_1K0C)            992 bytes  complete, skipped"), std::string::npos)
      << again.output;

  const auto probe = RunIn(work.path(), tool + " probe --dtw dtw 'B:WK15:B10.'");
  ASSERT_EQ(probe.exitCode, 0) << probe.output;
  // Black, to move, takes the last piece with 10x19, so the byte is 1. The win scores 2001 - 0 - 1
  // = 2000 for Black, and the sign turns for White's view.
  EXPECT_EQ(probe.output,
            "black wins\n"
            "dtw: db_02_(0K1C_1K0C) index 292 byte 1 (the side to move wins after 1 ply)\n"
            "dtw score at ply 0 (White's view): -2000\n");

  // Two kings each make four pieces, one more than was built, so the file for them does not exist.
  const auto missing = RunIn(work.path(), tool + " probe --dtw dtw 'W:WK1,K5:BK28,K32.'");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("cannot read dtw/db_04_(2K0C_2K0C)"), std::string::npos) << missing.output;

  // A file cut short is damaged, not missing, and the message says how to make it again.
  std::filesystem::resize_file(work.path() / "dtw" / "db_02_(0K1C_1K0C)", 100);
  const auto damaged = RunIn(work.path(), tool + " probe --dtw dtw 'B:WK15:B10.'");
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_NE(damaged.output.find("dtw: dtw/db_02_(0K1C_1K0C) is damaged: 100 of its "), std::string::npos)
      << damaged.output;
  EXPECT_NE(damaged.output.find(" bytes; rebuild it with korvel-tool build-dtw dtw\n"), std::string::npos)
      << damaged.output;

  // Four kings on one side are beyond any file, however many were built. That is an answer and not
  // a failure, hence exit code 0.
  const auto uncovered = RunIn(work.path(), tool + " probe --dtw dtw 'W:WK1,K5,K9,K13:BK28.'");
  EXPECT_EQ(uncovered.exitCode, 0);
  EXPECT_NE(uncovered.output.find("no file covers this position"), std::string::npos) << uncovered.output;

  // In turn: no folder, a piece count below two, a count that is no number, an unknown option, and
  // a probe without a position.
  for (const char* bad : {" build-dtw", " build-dtw dtw --pieces 1", " build-dtw dtw --pieces x",
                          " build-dtw dtw --fast", " probe --dtw dtw"}) {
    const auto result = RunIn(work.path(), tool + bad);
    EXPECT_EQ(result.exitCode, 1) << bad;
    EXPECT_NE(result.output.find("usage"), std::string::npos) << bad << ": " << result.output;
  }
}

// Ctrl-C during a build keeps the finished files, each complete, and nothing else: the next run
// takes them as done.
TEST(DtwTool, CtrlCKeepsOnlyFinishedFiles) {
  TempFolder work;
  const std::string tool = KORVEL_TOOL;
  // The signal waits until the log mentions bytes, so that a file has been reported first; five
  // pieces leave the build enough work to be interrupted. A shell without job control starts
  // background commands with SIGINT ignored, so the tool must install its own handler for this to
  // work.
  const auto run = RunIn(work.path(), "(" + tool + " build-dtw dtw --pieces 5 > log.txt & pid=$!; "
                                      "while ! grep -q bytes log.txt; do sleep 0.05; done; kill -INT $pid; "
                                      "wait $pid; echo exit $?; cat log.txt)");
  EXPECT_NE(run.output.find("exit 1"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("build-dtw cancelled: the files finished so far are kept in dtw"), std::string::npos)
      << run.output;
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(work.path() / "dtw")) {
    const std::string name = entry.path().filename().string();
    int file = 0;
    while (file < kDtwFileCount && DtwFileName(file) != name) ++file;
    // The search ends at kDtwFileCount when no name matches, and stopping here keeps that number
    // from reaching DtwFileSize.
    ASSERT_LT(file, kDtwFileCount) << "a stray file: " << name;
    EXPECT_EQ(entry.file_size(), DtwFileSize(file)) << name;
    ++kept;
  }
  EXPECT_GT(kept, 0);
  // Two pieces are enough, since the build starts with those files, and keep this run short.
  const auto again = RunIn(work.path(), tool + " build-dtw dtw --pieces 2");
  EXPECT_EQ(again.exitCode, 0) << again.output;
  EXPECT_NE(again.output.find("complete, skipped"), std::string::npos) << again.output;
}

}  // namespace
}  // namespace korvel
