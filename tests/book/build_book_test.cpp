// korvel-tool build-book end to end on tiny trees: shallow searches from two ballots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "book/book_file.h"
#include "book/builtin_book.h"
#include "support/process.h"

namespace korvel {
namespace {

std::map<std::uint64_t, int> Contents(const OpeningBook& book) {
  std::map<std::uint64_t, int> contents;
  ForEachBookPosition(book, [&](std::uint64_t key, int value) { contents[key] = value; });
  return contents;
}

// Every position of the book must be where a legal move leads from a position on the book's
// lines: starting from every position three plies into the game (every ballot is one of them),
// follow the legal moves whose results are in the book. What the walk never meets is a position
// no book move can reach.
std::set<std::uint64_t> Unreachable(const OpeningBook& book) {
  std::vector<Board> frontier(1), level(1);
  SetStartPosition(frontier[0]);
  level = frontier;
  for (int ply = 0; ply < 3; ++ply) {
    std::vector<Board> next;
    for (const Board& board : level) {
      MoveList list;
      GenerateMoves(board, list);
      for (int i = 0; i < list.count; ++i) {
        Board child = board;
        ApplyMove(child, list.moves[i]);
        next.push_back(child);
      }
    }
    frontier.insert(frontier.end(), next.begin(), next.end());
    level = std::move(next);
  }
  std::set<std::uint64_t> reached, seen;
  while (!frontier.empty()) {
    const Board board = frontier.back();
    frontier.pop_back();
    if (!seen.insert(board.hashKey).second) continue;
    MoveList list;
    GenerateMoves(board, list);
    for (int i = 0; i < list.count; ++i) {
      Board child = board;
      ApplyMove(child, list.moves[i]);
      if (BookValue(book, child.hashKey) == kNoBookValue) continue;
      reached.insert(child.hashKey);
      frontier.push_back(child);
    }
  }
  std::set<std::uint64_t> unreachable;
  for (const auto& [key, value] : Contents(book))
    if (!reached.count(key)) unreachable.insert(key);
  return unreachable;
}

void ExpectSoundBook(const OpeningBook& book) {
  EXPECT_TRUE(Unreachable(book).empty()) << Unreachable(book).size() << " positions no book move reaches";
  for (const auto& [key, value] : Contents(book)) {
    EXPECT_TRUE(value == 1 || value == 2 || value == -1 || value == -2)
        << std::hex << key << " " << std::dec << value;
  }
}

class BuildBook : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(folder.path() / "ballots.txt") << "4 9-13 22-17 13x22 ok\n"
                                                    "3 9-13 21-17 10-14 barred\n"
                                                    "46 9-14 23-18 14x23 ok\n";
  }
  testing::CommandResult Build(const std::string& state, const std::string& options) {
    return testing::RunIn(folder.path(), std::string(KORVEL_TOOL) + " build-book " + state +
                                             " --ballots ballots.txt --depth 2 --plies 3 " + options +
                                             " 2>&1");
  }
  std::string BookBytes(const std::string& state) {
    return testing::ReadWholeFile(folder.path() / state / kBookFileName);
  }
  std::unique_ptr<OpeningBook> LoadState(const std::string& state) {
    auto book = std::make_unique<OpeningBook>();
    EXPECT_EQ(LoadBook(*book, (folder.path() / state / kBookFileName).string()), BookLoadResult::kLoaded);
    return book;
  }

  testing::TempFolder folder;
};

TEST_F(BuildBook, AStoppedBuildResumedEndsWithTheSameBookAsOneRunWhole) {
  const auto whole = Build("whole", "--expansions 9 --jobs 2");
  ASSERT_EQ(whole.exitCode, 0) << whole.output;
  EXPECT_NE(whole.output.find("after 9 expansions"), std::string::npos) << whole.output;

  // Stopped after 4 expansions, then again by a cut-off last line of its scores, then finished
  // with another number of engine processes.
  const auto first = Build("parts", "--expansions 4");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::filesystem::path scores = folder.path() / "parts" / "scores.txt";
  const std::string held = testing::ReadWholeFile(scores);
  ASSERT_GT(held.size(), 20u);
  std::ofstream(scores, std::ios::binary) << held.substr(0, held.size() - 7);
  const auto second = Build("parts", "--expansions 9 --jobs 3");
  ASSERT_EQ(second.exitCode, 0) << second.output;

  EXPECT_EQ(BookBytes("parts"), BookBytes("whole"));
  const auto book = LoadState("whole");
  EXPECT_GT(book->positionCount, 5);
  ExpectSoundBook(*book);
  // The scores of the first run were used again: only what the cut took was searched anew.
  EXPECT_NE(second.output.find("scores known"), std::string::npos);
}

TEST_F(BuildBook, TheBookFileRoundTripsAndItsMovesAreLegal) {
  const auto run = Build("state", "--expansions 6");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto book = LoadState("state");
  ExpectSoundBook(*book);
  const std::string again = (folder.path() / "again.obk").string();
  ASSERT_EQ(SaveBook(*book, again), book->positionCount);
  auto reloaded = std::make_unique<OpeningBook>();
  ASSERT_EQ(LoadBook(*reloaded, again), BookLoadResult::kLoaded);
  EXPECT_EQ(Contents(*reloaded), Contents(*book));
  EXPECT_EQ(testing::ReadWholeFile(again), BookBytes("state"));
}

TEST_F(BuildBook, StateThatIsNotItsOwnIsRefused) {
  ASSERT_EQ(Build("state", "--expansions 1").exitCode, 0);
  const struct {
    const char* name;
    std::string options;
    std::string scoresLine;  // appended to scores.txt
    const char* message;
    bool recordRemoved = false;  // build.txt deleted
  } cases[] = {
      {"another depth", "--depth 4", "", "belongs to another build"},
      {"a damaged line", "", "B:W21,22:B1 12\nnot a score line\n", "line"},
      {"a score out of range", "", "B:W21,22:B1 40000\nB:W21:B1 3\n", "is not \"<FEN> <score>\""},
      // Scores whose depth is no longer known are neither taken as this depth's nor thrown away.
      {"its record deleted", "--depth 4", "", "holds scores of a build whose build.txt is gone", true},
  };
  for (const auto& c : cases) {
    std::filesystem::copy(folder.path() / "state", folder.path() / "copy",
                          std::filesystem::copy_options::recursive);
    if (c.recordRemoved) std::filesystem::remove(folder.path() / "copy" / "build.txt");
    if (!c.scoresLine.empty())
      std::ofstream(folder.path() / "copy" / "scores.txt", std::ios::app) << c.scoresLine;
    const auto run = Build("copy", c.options + " --expansions 2");
    EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << ": " << run.output;
    EXPECT_EQ(testing::ReadWholeFile(folder.path() / "copy" / "scores.txt"),
              testing::ReadWholeFile(folder.path() / "state" / "scores.txt") + c.scoresLine)
        << c.name;
    std::filesystem::remove_all(folder.path() / "copy");
  }
}

TEST_F(BuildBook, BadOptionsAreNamed) {
  const struct {
    std::string args;
    const char* message;
  } cases[] = {
      {"", "needs a folder"},
      {"s --depth 0", "bad value for --depth: 0"},
      {"s --jobs x", "bad value for --jobs: x"},
      {"s --near 20 --keep 10", "--near must not be larger than --keep"},
      {"s --plies", "--plies needs a value"},
      {"s --frobnicate 1", "unknown option --frobnicate"},
      // A seed past 64 bits or with a blank is refused, not taken as the largest or read past.
      {"s --seed 99999999999999999999 --depth 0", "bad value for --seed: 99999999999999999999"},
      {"s --seed ' 5' --depth 0", "bad value for --seed:  5"},
      {"s --ballots missing.txt", "Can't read the ballots file missing.txt"},
  };
  for (const auto& c : cases) {
    const auto run =
        testing::RunIn(folder.path(), std::string(KORVEL_TOOL) + " build-book " + c.args + " 2>&1");
    EXPECT_EQ(run.exitCode, 1) << c.args;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << ": " << run.output;
  }
}

// One part of the built-in book alone.
std::unique_ptr<OpeningBook> LoadPart(std::span<const std::uint8_t> part) {
  auto book = std::make_unique<OpeningBook>();
  EXPECT_EQ(LoadBookBytes(*book, part.data(), part.size(), "part", false), BookLoadResult::kLoaded)
      << book->refused;
  return book;
}

// The tree part of the book built into the program passes the same checks.
TEST(BuiltinBook, HoldsOnlyPositionsItsMovesReachWithValuesItsBuilderGives) {
  const auto book = LoadPart(BuiltinBookBytes());
  EXPECT_EQ(static_cast<std::size_t>(book->positionCount) * kBookRecordSize, BuiltinBookBytes().size());
  ExpectSoundBook(*book);
}

// The learned part is what learn-book makes of the committed games, so it can be made again and
// grows only with them. These are the options it is made with (docs/book.md gives the command).
constexpr const char* kBuiltinLearningOptions = "--every-pair 3 --wins-too";

TEST(BuiltinBook, TheLearnedPartIsWhatLearnBookMakesOfTheCommittedGames) {
  const std::filesystem::path games = std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "book-games";
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(games))
    if (entry.path().extension() == ".pdn") files.push_back(entry.path().string());
  ASSERT_FALSE(files.empty());
  std::sort(files.begin(), files.end());

  testing::TempFolder folder;
  std::string command = std::string(KORVEL_TOOL) + " learn-book learned.obk";
  for (const std::string& file : files) command += " " + file;
  const auto run = testing::RunIn(folder.path(), command + " " + kBuiltinLearningOptions + " 2>&1");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string made = testing::ReadWholeFile(folder.path() / "learned.obk");
  const std::span<const std::uint8_t> builtIn = BuiltinLearnedBytes();
  EXPECT_EQ(made, std::string(reinterpret_cast<const char*>(builtIn.data()), builtIn.size()));

  // Both parts load as one book; a position of both holds the sum of its values.
  auto whole = std::make_unique<OpeningBook>();
  ASSERT_EQ(LoadBuiltinBook(*whole), BookLoadResult::kLoaded) << whole->refused;
  const auto tree = LoadPart(BuiltinBookBytes());
  const auto learned = LoadPart(builtIn);
  int shared = 0;
  ForEachBookPosition(*learned, [&](std::uint64_t key, int value) {
    const int inTree = BookValue(*tree, key);
    shared += inTree != kNoBookValue;
    EXPECT_EQ(BookValue(*whole, key), value + (inTree == kNoBookValue ? 0 : inTree));
  });
  EXPECT_EQ(whole->positionCount, tree->positionCount + learned->positionCount - shared);
}

// learn-book writes its book over: only a book is taken as one. A game file named as the book, a
// text file (the README) and the same file given as book and games are refused, each file left as
// it was; the engine does not take a text file named opening.obk for its book either.
TEST(LearnBook, TakesOnlyABookForTheBookAndNeverAGameFile) {
  testing::TempFolder folder;
  const std::string games = (std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "book-games" /
                             "01-book-on-against-book-off.pdn")
                                .string();
  std::filesystem::copy_file(games, folder.path() / "m.pdn");
  std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "README.md",
                             folder.path() / "readme.obk");
  const std::string pdnBefore = testing::ReadWholeFile(folder.path() / "m.pdn");
  const std::string readmeBefore = testing::ReadWholeFile(folder.path() / "readme.obk");
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"m.pdn m.pdn", "learn-book: the book m.pdn is also one of the game files"},
      {"./m.pdn m.pdn", "learn-book: the book ./m.pdn is also one of the game files"},
      {"readme.obk m.pdn",
       "learn-book: readme.obk is not a book, so it is neither used nor written over (it is text"},
      {"copy.pdn m.pdn",
       "learn-book: copy.pdn is not a book, so it is neither used nor written over (it is text"},
  };
  std::filesystem::copy_file(games, folder.path() / "copy.pdn");
  for (const auto& c : cases) {
    const auto run = testing::RunIn(folder.path(), std::string(KORVEL_TOOL) + " learn-book " + c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.arguments << ": " << run.output;
    EXPECT_EQ(run.output.rfind(c.message, 0), 0u) << c.arguments << ": " << run.output;
  }
  EXPECT_EQ(testing::ReadWholeFile(folder.path() / "m.pdn"), pdnBefore);
  EXPECT_EQ(testing::ReadWholeFile(folder.path() / "copy.pdn"), pdnBefore);
  EXPECT_EQ(testing::ReadWholeFile(folder.path() / "readme.obk"), readmeBefore);
  // A new book is made, and taken again as a book.
  for (int round = 0; round < 2; ++round) {
    const auto run = testing::RunIn(folder.path(), std::string(KORVEL_TOOL) + " learn-book new.obk m.pdn");
    EXPECT_EQ(run.exitCode, 0) << run.output;
  }

  std::filesystem::copy_file(folder.path() / "readme.obk", folder.path() / kBookFileName);
  const auto bench = testing::RunIn(folder.path(), std::string(KORVEL_BIN) + " bench 1");
  EXPECT_NE(
      bench.output.find("Opening Book refused : opening.obk: it is text (a PDN file or other text file), "
                        "not a book's records\n"),
      std::string::npos)
      << bench.output;
}

}  // namespace
}  // namespace korvel
