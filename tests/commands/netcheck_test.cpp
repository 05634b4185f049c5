#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "commands/input_bits.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::ReadWholeFile;
using testing::RunIn;
using testing::TempFolder;

const std::string kTraining = std::string(KORVEL_TEST_DATA) + "/training/";
const std::string kUsage = "usage : netcheck <out.txt> <in.pdn> [more] [--max N]\n";

// A refused value: the problem on a line, then the usage.
std::string Refused(const std::string& problem) { return problem + "\n" + kUsage; }
const std::string kBuiltInNets =
    "perspective nets : 12 of 12 weight sets shared, first hidden layers in int8 : 8 of 8\n";

struct NetLine {
  char side = '?';
  int net = -1;
  int raw = 0;
  std::string bits, flippedBits;
};

std::vector<NetLine> ReadLines(const std::filesystem::path& path) {
  std::istringstream text(ReadWholeFile(path));
  std::vector<NetLine> lines;
  NetLine line;
  while (text >> line.side >> line.net >> line.raw >> line.bits >> line.flippedBits) lines.push_back(line);
  return lines;
}

std::string Summary(int positions, int checked) {
  return std::to_string(positions) + " positions, " + std::to_string(checked) +
         " incremental updates checked, 0 different from a full recompute\n" + kBuiltInNets;
}

TEST(NetCheck, RefusesIncompleteArgumentsAndUnknownOptions) {
  const struct {
    const char* arguments;
    std::string output;
  } cases[] = {
      {"", kUsage},
      {"out.txt", kUsage},
      {"out.txt --max 5", kUsage},
      {"out.txt a.pdn -v", "unknown option -v\n"},
      {"out.txt a.pdn --max", "unknown option --max\n"},
      {"out.txt a.pdn --max 2O000",
       Refused("bad value for --max: 2O000 (a whole number of at least 0)")},  // not a number: refused, not
                                                                               // read as 2
      {"out.txt a.pdn --max -1", Refused("bad value for --max: -1 (a whole number of at least 0)")},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " netcheck " + c.arguments);
    EXPECT_EQ(result.output, c.output) << c.arguments;
    EXPECT_EQ(result.exitCode, 1) << c.arguments;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.txt")) << c.arguments;
  }
}

// phases.pdn: five games whose 17 positions (starts included) a net evaluates and one game of
// kings only. Within each game every position after the first stays with its accumulator set.
TEST(NetCheck, WritesALinePerNetPositionAndFindsNoDifferences) {
  TempFolder folder;
  const auto result =
      RunIn(folder.path(), std::string(KORVEL_BIN) + " netcheck out.txt " + kTraining + "phases.pdn");
  EXPECT_EQ(result.output, Summary(17, 12));
  EXPECT_EQ(result.exitCode, 0);

  const std::vector<NetLine> lines = ReadLines(folder.path() / "out.txt");
  ASSERT_EQ(lines.size(), 17u);
  // The start position: the Early B net, and its flipped twin is the start with White to move.
  Board start{};
  SetStartPosition(start);
  EXPECT_EQ(lines[0].side, 'b');
  EXPECT_EQ(lines[0].net, 1);
  EXPECT_EQ(lines[0].bits, testing::ExpectedInputBits(start));
  start.sideToMove = kWhite;
  RecomputeDerived(start);
  EXPECT_EQ(lines[0].flippedBits, testing::ExpectedInputBits(start));
  const int expectedNets[] = {1, 2, 1, 2, 1, 3, 4, 3, 5, 6, 5, 7, 8, 7, 0, 0, 0};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const NetLine& line = lines[i];
    EXPECT_EQ(line.net, expectedNets[i]) << i;
    EXPECT_EQ(line.side, line.net == 0 ? line.side : (line.net % 2 == 1 ? 'b' : 'w')) << i;
    ASSERT_EQ(line.bits.size(), 121u) << i;
    ASSERT_EQ(line.flippedBits.size(), 121u) << i;
    EXPECT_EQ(line.bits[120], line.side == 'b' ? '1' : '0') << i;
    EXPECT_EQ(line.flippedBits[120], line.side == 'b' ? '0' : '1') << i;
    EXPECT_LE(std::abs(line.raw), 32767) << i;
  }
}

// chain_breaks.pdn: a crowning that leaves the EarlyMid accumulator set for the Mid set, then a
// game whose capture leaves four pieces. Only the move inside the Mid set can be checked.
TEST(NetCheck, ComparesOnlyWithinOneAccumulatorSetAndSkipsSmallEndings) {
  TempFolder folder;
  const auto result =
      RunIn(folder.path(), std::string(KORVEL_BIN) + " netcheck out.txt " + kTraining + "chain_breaks.pdn");
  EXPECT_EQ(result.output, Summary(4, 1));
  EXPECT_EQ(result.exitCode, 0);
  const std::vector<NetLine> lines = ReadLines(folder.path() / "out.txt");
  ASSERT_EQ(lines.size(), 4u);
  const int expectedNets[] = {4, 5, 6, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].net, expectedNets[i]) << i;
  Board crowned{};
  ASSERT_TRUE(ReadFen("B:WK3,22,23,24,25,26:B12,13,14,15,16.", crowned));
  EXPECT_EQ(lines[1].bits, testing::ExpectedInputBits(crowned));
}

TEST(NetCheck, StopsAfterTheMaximumNumberOfPositions) {
  const struct {
    const char* max;
    std::size_t lines;
    std::string output;
  } cases[] = {
      {"0", 0, Summary(0, 0)},
      {"7", 7, Summary(7, 5)},  // five of the first game, two in the middle of the second
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const auto result =
        RunIn(folder.path(), std::string(KORVEL_BIN) + " netcheck out.txt " + kTraining +
                                 "phases.pdn --max " + c.max + " " + kTraining + "chain_breaks.pdn");
    EXPECT_EQ(result.output, c.output) << c.max;
    EXPECT_EQ(result.exitCode, 0) << c.max;
    EXPECT_EQ(ReadLines(folder.path() / "out.txt").size(), c.lines) << c.max;
  }
}

// Every kind of move the engine plays (captures, multi-jumps, crownings, king moves) along
// whole games: the incremental accumulators must equal full recomputations throughout.
TEST(NetCheck, FindsNoDifferencesOverTheGamesOfASelfplayRun) {
  TempFolder folder;
  const auto games =
      RunIn(folder.path(), std::string(KORVEL_BIN) + " selfplay games.pdn --games 20 --depth 2 --seed 7");
  ASSERT_EQ(games.exitCode, 0) << games.output;
  const auto result =
      RunIn(folder.path(), std::string(KORVEL_BIN) + " netcheck out.txt games.pdn --max 1000000");
  EXPECT_EQ(result.exitCode, 0) << result.output;
  long long positions = -1, checked = -1, different = -1;
  ASSERT_EQ(
      std::sscanf(result.output.c_str(),
                  "%lld positions, %lld incremental updates checked, %lld different from a full recompute",
                  &positions, &checked, &different),
      3)
      << result.output;
  EXPECT_EQ(different, 0);
  EXPECT_GT(checked, 1000);
  EXPECT_EQ(static_cast<long long>(ReadLines(folder.path() / "out.txt").size()), positions);
  EXPECT_NE(result.output.find(kBuiltInNets), std::string::npos);
}

// Inputs are checked before the output is touched: a misspelt name (or a folder) is named, and a
// previous output stays as it was. So does one of a run whose writing fails.
TEST(NetCheck, FailsOnFilesItCannotReadOrWriteLeavingThePreviousOutput) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "a_folder");
  const std::string previous = "b 1 -16 0101\n";
  const struct {
    std::string arguments;
    std::string output;
  } cases[] = {
      {"prev.txt missing.pdn " + kTraining + "chain_breaks.pdn a_folder",
       "Can't read missing.pdn\nCan't read a_folder\n"},
      {"no/out.txt " + kTraining + "phases.pdn", "Can't write no/out.txt\n"},
  };
  for (const auto& c : cases) {
    std::ofstream(folder.path() / "prev.txt") << previous;
    const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " netcheck " + c.arguments);
    EXPECT_EQ(result.output, c.output) << c.arguments;
    EXPECT_EQ(result.exitCode, 1) << c.arguments;
    EXPECT_EQ(ReadWholeFile(folder.path() / "prev.txt"), previous) << c.arguments;
  }
  // A write that fails (a file size limit, as a full disk would) keeps the previous output too.
  const auto result = RunIn(folder.path(), "trap '' XFSZ; ulimit -f 1; " + std::string(KORVEL_BIN) +
                                               " netcheck prev.txt " + kTraining + "phases.pdn");
  EXPECT_EQ(result.output.substr(0, result.output.find('\n')), "Can't write prev.txt");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(ReadWholeFile(folder.path() / "prev.txt"), previous);
}

// The output file comes first; naming an input there (or twice) must not empty that input.
TEST(NetCheck, RefusesAnOutputFileThatIsAlsoAnInput) {
  TempFolder folder;
  std::filesystem::copy_file(kTraining + "phases.pdn", folder.path() / "games.pdn");
  const std::string games = ReadWholeFile(folder.path() / "games.pdn");
  for (const char* arguments : {"games.pdn games.pdn", "./games.pdn other.pdn games.pdn"}) {
    const auto result = RunIn(folder.path(), std::string(KORVEL_BIN) + " netcheck " + arguments);
    EXPECT_NE(result.output.find(" is also an input file\n"), std::string::npos) << result.output;
    EXPECT_EQ(result.exitCode, 1) << arguments;
    EXPECT_EQ(ReadWholeFile(folder.path() / "games.pdn"), games) << arguments;
  }
}

}  // namespace
}  // namespace korvel
