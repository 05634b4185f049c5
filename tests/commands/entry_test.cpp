/*
 * Runs korvel and korvel-tool as child processes and judges them by exit code, captured text and
 * the files they leave. A test makes a temporary folder and hands RunIn that folder and a shell
 * command line, whose redirections and environment changes steer where output goes and whether a
 * display can be found. As no folder is shared between tests, a bench.txt found or missing there
 * tells of that test's runs alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/build_facts.h"
#include "settings/program_name.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::RunIn;
using testing::TempFolder;

// "Bench 5" shows that command words are matched with their case: in lower case it would run the
// bench instead of asking for a display. "./bench.pdn" escapes the match because it begins with
// "./".
TEST(Entry, WithoutCommandWordOpensTheWindowWhichWithoutDisplayNamesTheConsoleCommands) {
  TempFolder folder;
  // A game file named alone or after "--" goes to the window too, even one named like a command.
  for (const char* args : {"", "Bench 5", "hello", "game.pdn", "-- bench.pdn", "./bench.pdn"}) {
    // Unsetting these makes the outcome the same on a desktop and on a build server.
    // QT_QPA_PLATFORM has to go too, as a value such as offscreen lets Qt open windows without a
    // display.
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

// --help and --version answer without a display, before any window is tried.
constexpr const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";

TEST(Entry, HelpNamesTheWindowTheSevenCommandsTheEnvironmentAndTheFiles) {
  TempFolder folder;
  for (const char* option : {"--help", "-h"}) {
    const auto result = RunIn(folder.path(), std::string(kNoDisplay) + KORVEL_BIN + " " + option + " 2>&1");
    EXPECT_EQ(result.exitCode, 0) << option;
    EXPECT_EQ(result.output.find("needs a display"), std::string::npos) << option;
    EXPECT_NE(result.output.find("Usage: korvel "), std::string::npos) << result.output;
    // One line each, in the order the entry tries them.
    std::size_t at = 0;
    for (const char* word : {"bench", "pdncheck", "exporttraining", "selfplay", "rescore", "netcheck", "savenets"}) {
      // The newline, the two spaces and the space behind pin the word to the start of its own
      // line, so a mention in running text does not count. Searching from the previous hit checks
      // the order.
      const std::size_t line = result.output.find(std::string("\n  ") + word + " ", at);
      EXPECT_NE(line, std::string::npos) << word << "\n" << result.output;
      // A missing word must not move the start: searching from npos would make the remaining words
      // fail too and hide which one is absent.
      if (line != std::string::npos) at = line;
    }
    for (const char* text : {"DISPLAY", "QT_SCALE_FACTOR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "KORVEL_STATUS_FILE",
                             "korvel/korvel.ini", "korvel/db_dtw", "search_params.txt", "opening.obk", "bench.txt"})
      EXPECT_NE(result.output.find(text), std::string::npos) << text;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "bench.txt"));
}

TEST(Entry, VersionStatesTitleNetsGenerationAndBenchSignature) {
  TempFolder folder;
  const std::string expected = std::string(kProgramBanner) + "\nBuilt-in nets: training generation " +
                               std::to_string(kBuiltInNetsGeneration) + "\nBench signature: " +
                               std::to_string(kBenchSignature) + " nodes (korvel bench: depth 20, 1 thread)\n";
  const auto program = RunIn(folder.path(), std::string(kNoDisplay) + KORVEL_BIN + " --version");
  EXPECT_EQ(program.exitCode, 0);
  EXPECT_EQ(program.output, expected);
  const auto tool = RunIn(folder.path(), std::string(KORVEL_TOOL) + " --version");
  EXPECT_EQ(tool.exitCode, 0);
  // The tool wraps only the first line: "B", newline, rest becomes "korvel-tool (B)", newline,
  // rest. The second substr begins at the newline itself, so none is added here.
  EXPECT_EQ(tool.output, "korvel-tool (" + expected.substr(0, expected.find('\n')) + ")" +
                             expected.substr(expected.find('\n')));
}

TEST(Entry, ToolHelpListsEveryCommandItsUsageListsAndSucceeds) {
  TempFolder folder;
  const auto help = RunIn(folder.path(), std::string(KORVEL_TOOL) + " --help");
  const auto usage = RunIn(folder.path(), std::string(KORVEL_TOOL));
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(usage.exitCode, 1);
  // Has to stop the test, because an empty usage would be found in any text and the comparison
  // with the help below would pass without proving anything.
  ASSERT_NE(usage.output.find("\n  perft "), std::string::npos) << usage.output;
  EXPECT_NE(help.output.find(usage.output), std::string::npos) << help.output;
  EXPECT_NE(help.output.find("--version"), std::string::npos);
  EXPECT_EQ(RunIn(folder.path(), std::string(KORVEL_TOOL) + " -h").output, help.output);
  // Any other word is still unknown to the tool.
  const auto unknown = RunIn(folder.path(), std::string(KORVEL_TOOL) + " --versions");
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.output.rfind("unknown command: --versions\n", 0), 0u) << unknown.output;
}

// Exit code 2 tells a refused option from the 1 of a window that found no display. "--help-me"
// shows that options must match whole, unlike command words.
TEST(Entry, AnOtherOptionIsRefusedWithoutOpeningTheWindow) {
  TempFolder folder;
  for (const char* option : {"--bogus", "-x", "--help-me"}) {
    const auto out = RunIn(folder.path(), std::string(kNoDisplay) + KORVEL_BIN + " " + option + " 2>/dev/null");
    EXPECT_EQ(out.exitCode, 2) << option;
    EXPECT_EQ(out.output, "") << option;
    // The order of the redirections counts: standard error first joins the captured stream, then
    // standard output is dropped. The other way round both would be lost.
    const auto err = RunIn(folder.path(), std::string(kNoDisplay) + KORVEL_BIN + " " + option + " 2>&1 >/dev/null");
    EXPECT_EQ(err.output, std::string("korvel: unknown option ") + option + "\nTry 'korvel --help'.\n");
  }
}

// The options changed nothing of the command words: each still matches by its first letters.
TEST(Entry, CommandWordsStillMatchByTheirBeginning) {
  TempFolder folder;
  struct Case {
    const char* tail;
    const char* starts;
  };
  for (const Case& c : {Case{"benchmark 1", "Korvel Checkers 2.4 avx2 bench : depth 1,"},
                        Case{"pdncheckXYZ", "usage : pdncheck "}, Case{"exporttrainings", "usage : exporttraining "},
                        Case{"selfplayer", "usage : selfplay "}, Case{"rescored", "usage : rescore "},
                        Case{"netchecks", "usage : netcheck "}, Case{"savenetsX", "usage : savenets "}}) {
    const auto result = RunIn(folder.path(), std::string(kNoDisplay) + KORVEL_BIN + " " + c.tail);
    EXPECT_EQ(result.output.rfind(c.starts, 0), 0u) << c.tail << "\n" << result.output;
    // Only the bench case is given an argument and runs; the other words stand alone, so they
    // print their usage and fail.
    EXPECT_EQ(result.exitCode, std::string(c.tail) == "benchmark 1" ? 0 : 1) << c.tail;
  }
}

}  // namespace
}  // namespace korvel
