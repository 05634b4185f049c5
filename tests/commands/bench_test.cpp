/*
 * Runs the program named by KORVEL_BIN with its bench command, each run in a temporary folder, and
 * checks the exit code and the printed report. Lines cuts that report into lines and NodeCounts
 * filters the per-position rows out of them, so two runs can be compared by nodes alone. The
 * remaining tests pin the total node count, the clamping of arguments, the error for a hash table
 * that is too large and the usage text for malformed numbers.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <vector>

#include "settings/build_facts.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::RunIn;
using testing::TempFolder;

// A last line without a newline still counts, and empty text gives an empty vector, so callers
// check for that before they read lines[0].
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The node column of the 19 position lines.
std::vector<std::string> NodeCounts(const std::string& output) {
  std::vector<std::string> nodes;
  // The whole line must match, with exactly two spaces before the move, so headings and totals
  // drop out. A row such as "  3  1200  4.5  266  6/9  -12  11-15" yields "1200", the second
  // group. If the column layout changes, rows go missing and the count of 19 fails.
  const std::regex row(R"(^ *(\d+) +(\d+) +\d+\.\d +\d+ +\d+/\d+ +-?\d+  \S+$)");
  for (const std::string& line : Lines(output)) {
    std::smatch match;
    if (std::regex_match(line, match, row)) nodes.push_back(match[2]);
  }
  return nodes;
}

TEST(Bench, OneThreadRepeatsItsNodeCountsAndKeepsItsFormat) {
  TempFolder folder;
  const std::string command = std::string(KORVEL_BIN) + " bench 6 16 1";
  const auto first = RunIn(folder.path(), command);
  const auto second = RunIn(folder.path(), command);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const auto lines = Lines(first.output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Korvel Checkers 2.4 avx2 bench : depth 6, hash 16 MB, 19 positions");
  EXPECT_NE(first.output.find("\n  #       nodes    time(ms)    kN/s   depth   eval  best move\n"),
            std::string::npos);
  EXPECT_NE(first.output.find("Neural Nets : 9"), std::string::npos);
  EXPECT_NE(first.output.find("Search threads : 1\n"), std::string::npos);
  const auto nodes = NodeCounts(first.output);
  EXPECT_EQ(nodes.size(), 19u) << first.output;
  // Only nodes are compared, since times and speeds differ from run to run.
  EXPECT_EQ(nodes, NodeCounts(second.output));
  EXPECT_TRUE(std::regex_search(
      first.output,
      std::regex("\nNodes searched : \\d+\nTotal time     : \\d+ ms\nSpeed          : \\d+ kN/s\n")));
  EXPECT_EQ(first.output.find("Helper threads"), std::string::npos);
}

// The About box states the signature from build_facts.h; a nets or search change that moves the
// node count must move that figure with it.
TEST(Bench, DefaultRunSearchesTheNodesTheAboutBoxStates) {
  TempFolder folder;
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " bench");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::smatch match;
  // Must be an ASSERT: without a match, match[1] is empty and std::stoull would throw.
  ASSERT_TRUE(std::regex_search(result.output, match, std::regex("\nNodes searched : (\\d+)\n"))) << result.output;
  EXPECT_EQ(std::stoull(match[1]), kBenchSignature);
}

TEST(Bench, ClampsItsArgumentsAndNamesHelperThreads) {
  TempFolder folder;
  const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " benchmark 0 8 3");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // Depth 0 is raised to 1, while 8 MB and 3 threads pass unchanged.
  EXPECT_EQ(Lines(result.output)[0],
            "Korvel Checkers 2.4 avx2 bench : depth 1, hash 8 MB, 19 positions, 3 threads (nodes : the main "
            "thread's)");
  EXPECT_TRUE(std::regex_search(result.output,
                                std::regex("\nHelper threads : \\d+ nodes \\(all threads \\d+ kN/s\\)\n")));
}

TEST(Bench, ReportsATableThatCannotBeAllocated) {
  TempFolder folder;
  // Sanitizer builds would abort on the huge request instead of returning null.
  const auto result = RunIn(folder.path(), std::string("ASAN_OPTIONS=allocator_may_return_null=1 ") +
                                               KORVEL_BIN + " bench 4 2000000000");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("Could not allocate a 2000000000 MB hash table\n"), std::string::npos);
}

TEST(Bench, RefusesNumbersWithASlip) {
  // A lax parser would take "2O" (letter O) as 2. Comparing the whole output also shows that no
  // search began.
  for (const char* arguments : {"2O", "6 1e999", "6 16 nan", "6 16 1 extra", "6.5"}) {
    TempFolder folder;
    const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " bench " + arguments);
    EXPECT_EQ(result.output, "usage : bench [depth] [hashMB] [threads]\n") << arguments;
    EXPECT_EQ(result.exitCode, 1) << arguments;
  }
}

}  // namespace
}  // namespace korvel
