/*
 * Drives the rescore command through the shell and checks the PDN file it writes, its messages,
 * its exit code and what it leaves on disk. Games go in, the positions within a range of piece
 * counts are searched again, and the games come out with new evaluations, a new event label and a
 * Round number. Expected text is put together from the constants, Tags and Refused; where a search
 * decides the numbers, the output is read back and compared with the input move by move instead.
 * Refused options must create no output, and a failed run must keep the earlier one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "damaged_games.h"
#include "support/process.h"
#include "written_games.h"

namespace korvel {
namespace {

using testing::OutputLines;
using testing::ReadWholeFile;
using testing::ReadWrittenGames;
using testing::RunIn;
using testing::TempFolder;

// Ends in a blank because the tests append the arguments directly. The strings below build on one
// another, so their order matters: within one source file they are constructed from top to bottom,
// and kFour needs a finished kData.
const std::string kRescore = std::string(KORVEL_BIN) + " rescore ";
const std::string kData = std::string(KORVEL_TEST_DATA) + "/pdn/rescore/";
const std::string kFour = kData + "four_games.pdn";  // games 0-3; game 0 has an illegal move
const std::string kFive = kData + "five_games.pdn";  // games 4-8; game 6 has an illegal move
const std::string kUsage =
    "usage : rescore <out.pdn> <in.pdn> [more] [--depth D | --time T] [--pieces A B] [--part I N] [--db DIR] "
    "[--hash MB] [--eval-stats]\n";

// A refused value: the problem on a line, then the usage.
std::string Refused(const std::string& problem) { return problem + "\n" + kUsage; }

// Expected tags of one written game; its moves start on the very next line, without a blank line
// between. The round is the game's index over all input files plus one, so game 4, the first of
// the second file, has Round 5.
std::string Tags(const std::string& label, const std::string& result, int round, const std::string& fen) {
  return "[Event \"Korvel Checkers 2.4 avx2 selfplay, " + label +
         "\"]\n[Black \"Korvel Checkers 2.4 avx2\"]\n[White \"Korvel Checkers 2.4 avx2\"]\n[Result \"" +
         result + "\"]\n[Round \"" + std::to_string(round) +
         "\"]\n[Termination \"rescored\"]\n[SetUp \"1\"]\n[FEN \"" + fen + "\"]\n";
}
const std::string kStart = "B:W24,23,22,21,28,27,26,25,32,31,30,29:B4,3,2,1,8,7,6,5,12,11,10,9.";
// The tests that use this label pass --depth 2 but no --pieces, so 7-8 is the range the command
// takes by itself.
const std::string kLabel = "rescored 7-8 pieces at depth 2";

TEST(Rescore, RefusesBadOptionsBeforeReadingAnything) {
  const std::string unknown = "unknown option ";
  // There are three kinds of refusal: too few file names give the usage alone, a bad value gives
  // the problem and the usage, and an unknown option gives one line without the usage. An option
  // short of a value falls under the last kind, so "--pieces 7" is an unknown option while
  // "--pieces 7 8x" is a bad value. Numbers must be whole words: the x in 8x and the letter O in
  // 2O are refused, not cut off.
  const struct {
    std::string arguments;
    std::string output;
  } cases[] = {
      {"", kUsage},
      {"out.pdn", kUsage},
      {"out.pdn " + kFour + " --part 3 3",
       Refused("bad value for --part: 3 3 (two whole numbers I N, N at least 1 and I from 0 to N - 1)")},
      {"out.pdn " + kFour + " --part -1 3",
       Refused("bad value for --part: -1 3 (two whole numbers I N, N at least 1 and I from 0 to N - 1)")},
      {"out.pdn " + kFour + " --part 0 0",
       Refused("bad value for --part: 0 0 (two whole numbers I N, N at least 1 and I from 0 to N - 1)")},
      {"out.pdn " + kFour + " --depth 0", Refused("bad value for --depth: 0 (a whole number from 1 to 64)")},
      {"out.pdn " + kFour + " --depth 1000000",
       Refused("bad value for --depth: 1000000 (a whole number from 1 to 64)")},
      {"out.pdn " + kFour + " --depth 128",
       Refused("bad value for --depth: 128 (a whole number from 1 to 64)")},  // the table's depth field would
                                                                              // wrap
      {"out.pdn " + kFour + " --time inf",
       Refused("bad value for --time: inf (a number of seconds above 0 and at most 1000000)")},
      {"out.pdn " + kFour + " --time 1e300",
       Refused("bad value for --time: 1e300 (a number of seconds above 0 and at most 1000000)")},
      {"out.pdn " + kFour + " --time -1",
       Refused("bad value for --time: -1 (a number of seconds above 0 and at most 1000000)")},
      {"out.pdn " + kFour + " --time nan",
       Refused("bad value for --time: nan (a number of seconds above 0 and at most 1000000)")},
      {"out.pdn " + kFour + " --hash 0",
       Refused("bad value for --hash: 0 (a whole number from 1 to 2147483647)")},
      {"out.pdn " + kFour + " --hash -1",
       Refused("bad value for --hash: -1 (a whole number from 1 to 2147483647)")},
      {"out.pdn " + kFour + " --pieces 7 8x",
       Refused(
           "bad value for --pieces: 7 8x (two whole numbers from 0 to 24, the first not above the second)")},
      {"out.pdn " + kFour + " --part 0 2O",
       Refused("bad value for --part: 0 2O (two whole numbers I N, N at least 1 and I from 0 to N - 1)")},
      // A range that holds no position, and a time that rounds to 0 as the search's limit.
      {"out.pdn " + kFour + " --pieces 9 3",
       Refused(
           "bad value for --pieces: 9 3 (two whole numbers from 0 to 24, the first not above the second)")},
      {"out.pdn " + kFour + " --pieces -1 8",
       Refused(
           "bad value for --pieces: -1 8 (two whole numbers from 0 to 24, the first not above the second)")},
      {"out.pdn " + kFour + " --time 1e-300",
       Refused("bad value for --time: 1e-300 (a number of seconds above 0 and at most 1000000)")},
      {"out.pdn " + kFour + " --bogus", unknown + "--bogus\n"},
      {"out.pdn " + kFour + " --pieces 7", unknown + "--pieces\n"},
      {"out.pdn " + kFour + " -", unknown + "-\n"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so an out.pdn left by one case can't be taken for the work of
    // another.
    TempFolder folder;
    const auto result = RunIn(folder.path(), kRescore + c.arguments);
    EXPECT_EQ(result.output, c.output) << c.arguments;
    EXPECT_EQ(result.exitCode, 1) << c.arguments;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.pdn")) << c.arguments;
  }
}

TEST(Rescore, PartTakesEveryNthGameOverAllFilesAndReadsNoOther) {
  TempFolder folder;
  // A game belongs to the part that is its index modulo N, and the index runs on from file to
  // file. Part 1 of 3 is therefore game 1 of the first file and games 4 and 7 of the second,
  // written as Rounds 2, 5 and 8.
  const auto result =
      RunIn(folder.path(), kRescore + "out.pdn " + kFour + " " + kFive + " --part 1 3 --depth 2");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // Games 0 and 6 hold illegal moves but belong to other parts: they are neither read nor counted.
  EXPECT_EQ(result.output,
            "Korvel Checkers 2.4 avx2 rescore : " + kLabel +
                ", part 1 of 3, korvel's own database\n"
                "done : 3 games  0 skipped (illegal move)  0 positions rescored  0 positions/s\n");
  // No position has 7 or 8 pieces: evaluations keep their values and lose their depths, moves
  // without one stay without, and a game without a Result tag is a draw.
  EXPECT_EQ(ReadWholeFile(folder.path() / "out.pdn"),
            Tags(kLabel, "0-1", 2, kStart) +
                "1. 11-15 {eval 12} 23-19 {eval 9} 2. 8-11 22-17 {eval -3} 0-1\n\n" +
                Tags(kLabel, "1-0", 5, "W:W26,25:BK1,10,9.") +
                "1. 26-22 {eval 300} 9-13 2. 22-18 {eval 310} 1-0\n\n" + Tags(kLabel, "1/2-1/2", 8, kStart) +
                "1. 12-16 {eval -7} 21-17 {eval 1} 2. 16-19 23x16 {eval 30} 1/2-1/2\n\n");
}

TEST(Rescore, PartsTogetherNumberEveryLegalGameOnce) {
  TempFolder folder;
  std::vector<std::string> rounds;
  long long skippedTotal = 0;
  for (int part = 0; part < 3; ++part) {
    // Each part has its own output file, so that no run replaces the games of the one before.
    const std::string out = "part" + std::to_string(part) + ".pdn";
    const auto result = RunIn(folder.path(), kRescore + out + " " + kFour + " " + kFive +
                                                 " --depth 2 --part " + std::to_string(part) + " 3");
    // Skipped games don't fail a rescore run, unlike a pdncheck run: part 0 meets both illegal
    // games, 0 and 6, and still has to end with 0.
    ASSERT_EQ(result.exitCode, 0) << result.output;
    long long games = 0, skips = 0, rescored = 0;
    const auto lines = OutputLines(result.output);
    // The third number is reached only if all the text before it matched, so a result of 3 checks
    // the wording of the line as well as its counts.
    ASSERT_EQ(std::sscanf(lines.back().c_str(), "done : %lld games  %lld skipped (illegal move)  %lld",
                          &games, &skips, &rescored),
              3)
        << result.output;
    skippedTotal += skips;
    for (const auto& game : ReadWrittenGames(folder.path() / out)) rounds.push_back(game.tags.at("Round"));
  }
  // The rounds are sorted as strings, which agrees with their numeric order only because they all
  // have one digit. Rounds 1 and 7 are absent from the expected list: they belong to games 0 and
  // 6, which hold illegal moves.
  std::sort(rounds.begin(), rounds.end());
  EXPECT_EQ(rounds, (std::vector<std::string>{"2", "3", "4", "5", "6", "8", "9"}));
  EXPECT_EQ(skippedTotal, 2);
}

TEST(Rescore, GamesWithAnIllegalMoveAreCountedAndLeftOut) {
  TempFolder folder;
  const auto result = RunIn(folder.path(), kRescore + "out.pdn " + kFour + " --depth 2");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(OutputLines(result.output).back(),
            "done : 3 games  1 skipped (illegal move)  0 positions rescored  0 positions/s");
  const std::string written = ReadWholeFile(folder.path() / "out.pdn");
  // Round 1 would be game 0, the one left out. The others keep their numbers and don't move up:
  // the game looked for below is the third of the file and still has Round 3.
  EXPECT_EQ(written.find("[Round \"1\"]"), std::string::npos);
  // A game without moves keeps its tags, its FEN tag and the result token only.
  EXPECT_NE(written.find(Tags(kLabel, "1/2-1/2", 3, kStart) + "1/2-1/2\n\n"), std::string::npos) << written;
}

TEST(Rescore, SearchesAgainExactlyThePositionsInItsRangeWithoutACapture) {
  TempFolder folder;
  // Self-play provides the input, so the games have plies inside and outside the piece range. The
  // fixed seed and depth go with the check further down that at least one position was searched.
  ASSERT_EQ(RunIn(folder.path(),
                  std::string(KORVEL_BIN) + " selfplay games.pdn --games 3 --depth 2 --seed 5 --hash 1")
                .exitCode,
            0);
  // The range here is 7 to 10 pieces, wider than the default, and shows up in the event label. The
  // statistics option adds lines to the output, which is why the summary is looked for among all
  // lines below instead of being taken from the last one.
  const auto result =
      RunIn(folder.path(), kRescore + "out.pdn games.pdn --depth 2 --pieces 7 10 --hash 1 --eval-stats");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto input = ReadWrittenGames(folder.path() / "games.pdn");
  const auto output = ReadWrittenGames(folder.path() / "out.pdn");
  ASSERT_EQ(input.size(), 3u);
  ASSERT_EQ(output.size(), 3u);

  // Matches an evaluation with a depth, such as {eval 12, depth 2/5}, and not a kept one such as
  // {eval 12}. The depth is what tells a searched ply from an untouched one in the written text.
  const std::regex searchedComment(R"(\{eval -?\d+, depth \d+/\d+\})");
  long long expected = 0;
  for (std::size_t g = 0; g < input.size(); ++g) {
    const GameRecord& before = *input[g].record;
    const GameRecord& after = *output[g].record;
    ASSERT_TRUE(output[g].legal);
    EXPECT_EQ(output[g].tags.at("Result"), input[g].tags.at("Result"));
    EXPECT_EQ(output[g].tags.at("Round"), std::to_string(g + 1));
    EXPECT_EQ(output[g].tags.at("Event"),
              "Korvel Checkers 2.4 avx2 selfplay, rescored 7-10 pieces at depth 2");
    // Has to hold before the loop, which uses the ply count of the input to index the moves and
    // evaluations of both records.
    ASSERT_EQ(after.currentPly, before.currentPly);
    EXPECT_TRUE(after.startPosition == before.startPosition);
    // Replays the game to know the position before each move, since that is the position an
    // evaluation belongs to. The move must be applied after the checks: done first, ply j would be
    // judged by the piece count and captures of ply j + 1.
    Board board = before.startPosition;
    long long searchedHere = 0;
    for (int j = 0; j < before.currentPly; ++j) {
      ASSERT_EQ(after.moves[j], before.moves[j]) << "the moves are never changed";
      const int total = board.pieceCount[0] + board.pieceCount[1];
      // Both ends of the range count, so 10 pieces are searched and 11 are not. A position where
      // the side to move has a capture is left alone whatever its piece count, and its evaluation
      // must come out as it went in.
      if (total >= 7 && total <= 10 && CaptureSources(board, board.sideToMove) == 0)
        ++searchedHere;
      else
        EXPECT_EQ(after.moveEvals[j], before.moveEvals[j]) << "game " << g + 1 << " ply " << j;
      ApplyMove(board, before.moves[j]);
    }
    const std::string& text = output[g].text;
    // The number of comments with a depth has to equal the number of plies that qualified. The
    // loop above has already compared the evaluations of the other plies, so a search too many or
    // too few shows up in one of the two checks.
    const long long comments = std::distance(std::sregex_iterator(text.begin(), text.end(), searchedComment),
                                             std::sregex_iterator());
    EXPECT_EQ(comments, searchedHere) << "only searched plies carry a depth";
    expected += searchedHere;
  }
  // Without a single qualifying position the comparisons above would hold for a command that
  // searched nothing.
  EXPECT_GT(expected, 0);
  long long games = 0, skipped = 0, rescored = 0;
  const auto lines = OutputLines(result.output);
  bool done = false;
  for (const auto& line : lines)
    if (std::sscanf(line.c_str(), "done : %lld games  %lld skipped (illegal move)  %lld", &games, &skipped,
                    &rescored) == 3)
      done = true;
  ASSERT_TRUE(done) << result.output;
  EXPECT_EQ(games, 3);
  EXPECT_EQ(rescored, expected);
  EXPECT_NE(result.output.find("evalstats root End"), std::string::npos) << result.output;
}

// A run that cannot finish leaves the previous output as it was: an input that cannot be read
// is found before anything is written, and a write that fails (here a file size limit, as a full
// disk would) leaves neither a shortened output nor a temporary file.
TEST(Rescore, AFailedRunLeavesThePreviousOutputAsItWas) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "a_folder");
  const std::string previous = "[Event \"an earlier run\"]\n1. 11-15 *\n";
  // In the first case the missing file stands between two good ones, so a run that wrote as it
  // read would already have replaced prev.pdn. In the last, the shell ignores the XFSZ signal, and
  // the program inherits that: a write past the limit then returns an error instead of killing the
  // process. The inputs are given twice to make the output, 14 legal games with their tags, larger
  // than the one block allowed.
  const struct {
    std::string command;
    std::string lastLine;
  } cases[] = {
      {kRescore + "prev.pdn " + kFour + " missing.pdn " + kFive + " --depth 2", "Can't read missing.pdn"},
      {kRescore + "prev.pdn a_folder --depth 2", "Can't read a_folder"},
      {"trap '' XFSZ; ulimit -f 1; " + kRescore + "prev.pdn " + kFour + " " + kFive + " " + kFour + " " +
           kFive + " --depth 1 --hash 1",
       "Can't write prev.pdn"},
  };
  for (const auto& c : cases) {
    // Written afresh for each case, so that damage done in one can't carry over into the next.
    std::ofstream(folder.path() / "prev.pdn") << previous;
    const auto result = RunIn(folder.path(), c.command);
    EXPECT_EQ(result.exitCode, 1) << c.command;
    // The last line alone is compared because a run may have printed its heading before it failed.
    EXPECT_EQ(OutputLines(result.output).back(), c.lastLine) << c.command;
    EXPECT_EQ(ReadWholeFile(folder.path() / "prev.pdn"), previous) << c.command;
    // Counts regular files only, so a_folder doesn't add to the number and the one file expected
    // is prev.pdn.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << c.command;  // no temporary file left behind
  }
}

TEST(Rescore, SkipsGamesTooLongOrDamagedWithTheirReason) {
  TempFolder folder;
  testing::WriteDamagedCollection(folder.path() / "damaged.pdn");
  const auto result = RunIn(folder.path(), kRescore + "out.pdn damaged.pdn --depth 2 --hash 1");
  // The reasons for skipping are counted apart, and a game that is too long or damaged is not an
  // illegal move.
  EXPECT_EQ(
      OutputLines(result.output).back(),
      "done : 1 games  0 skipped (illegal move)  1 skipped (longer than 2047 moves)  1 skipped (NUL byte)  "
      "0 positions rescored  0 positions/s");
  // Only the sound game is written, never a shortened one under the original result.
  const auto games = ReadWrittenGames(folder.path() / "out.pdn");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].tags.at("Result"), "1-0");
}

TEST(Rescore, RefusesToOverwriteOneOfItsInputs) {
  TempFolder folder;
  std::filesystem::copy_file(kFour, folder.path() / "games.pdn");
  // The same file under two spellings: comparing the arguments as text would miss the second. The
  // message names games.pdn in both cases, and the input must keep its bytes.
  for (const char* output : {"games.pdn", "./games.pdn"}) {
    const auto result = RunIn(folder.path(), kRescore + output + " games.pdn --depth 2");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "The output file games.pdn is also an input file\n");
    EXPECT_EQ(ReadWholeFile(folder.path() / "games.pdn"), ReadWholeFile(kFour));
  }
}

TEST(Rescore, ReportsOutputItCannotWriteAndLabelsTimeLimits) {
  TempFolder folder;
  // The folder "missing" doesn't exist. The error is the whole output, without the heading line,
  // so the command has to find this out before it announces the run.
  auto result = RunIn(folder.path(), kRescore + "missing/out.pdn " + kFour + " --hash 1");
  EXPECT_EQ(result.output, "Can't write missing/out.pdn\n");
  EXPECT_EQ(result.exitCode, 1);

  if (std::filesystem::exists("/dev/full")) {  // every write fails there: the run must not pass for done
    // The device can be opened and fails only when written to, so other lines may come before the
    // error and just the last one is compared.
    result = RunIn(folder.path(), kRescore + "/dev/full " + kFour + " --hash 1");
    EXPECT_EQ(OutputLines(result.output).back(), "Can't write /dev/full") << result.output;
    EXPECT_EQ(result.exitCode, 1);
  }

  // Without --part the heading says part 0 of 1, the whole input. A time limit replaces the depth
  // in the label, in the heading as well as in the Event tag.
  result = RunIn(folder.path(), kRescore + "out.pdn " + kFour + " --time 0.5 --pieces 3 5 --hash 1");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(
      OutputLines(result.output).front(),
      "Korvel Checkers 2.4 avx2 rescore : rescored 3-5 pieces at 0.5s, part 0 of 1, korvel's own database");
  const auto games = ReadWrittenGames(folder.path() / "out.pdn");
  ASSERT_FALSE(games.empty());
  EXPECT_EQ(games[0].tags.at("Event"), "Korvel Checkers 2.4 avx2 selfplay, rescored 3-5 pieces at 0.5s");
}

}  // namespace
}  // namespace korvel
