/*
 * Checks what the program does with its first argument and where its text goes when standard
 * output is a file or closed. Without a known command word it tries to open the window; the
 * fallback file bench.txt may appear only when there is no console output to write to.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/process.h"

namespace korvel {
namespace {

using testing::RunIn;
using testing::TempFolder;

TEST(Entry, WithoutCommandWordOpensTheWindowWhichWithoutDisplayNamesTheConsoleCommands) {
  TempFolder folder;
  // "Bench" with a capital is no command word: matching is case-sensitive, so it ends up like an
  // empty command line.
  for (const char* args : {"", "Bench 5", "hello"}) {
    const auto result =
        RunIn(folder.path(),
              std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + KORVEL_BIN + " " + args);
    EXPECT_EQ(result.exitCode, 1) << args;
    EXPECT_NE(result.output.find("needs a display"), std::string::npos) << args;
    EXPECT_NE(result.output.find("korvel bench"), std::string::npos) << args;
  }
}

TEST(Entry, RedirectedOutputGoesToTheFileAndNotToBenchTxt) {
  TempFolder folder;
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " pdncheckXYZ > out.txt");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "bench.txt"));
  EXPECT_NE(testing::ReadWholeFile(folder.path() / "out.txt"), "");
  (void)result;
}

TEST(Entry, WithoutAnyConsoleOutputLandsInBenchTxt) {
  TempFolder folder;
  // A new session has no controlling terminal, and standard output is closed.
  RunIn(folder.path(), std::string("setsid ") + KORVEL_BIN + " pdncheck >&- 2>/dev/null");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "bench.txt"));
  EXPECT_NE(testing::ReadWholeFile(folder.path() / "bench.txt"), "");
}

}  // namespace
}  // namespace korvel
