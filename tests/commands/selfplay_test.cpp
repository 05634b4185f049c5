/*
 * Runs the built program's selfplay command as a child process in temporary folders and checks it
 * from outside: its printed lines, its exit code and the PDN file it leaves. Written games come
 * back through ReadWrittenGames, which gives the tests tags, text and a replayable record.
 * ExpectEndedByItsRule replays such a record and asks EndingAt, a second statement of the
 * game-ending rules, before each move and once more at the end. The tests share no files or run
 * results, so they can run in any order, but many compare exact text and so change together with
 * the program's messages and defaults.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "endgame/builtin_db.h"
#include "support/process.h"
#include "written_games.h"

namespace korvel {
namespace {

using testing::OutputLines;
using testing::ReadWholeFile;
using testing::ReadWrittenGames;
using testing::RunIn;
using testing::TempFolder;

// Ends in a space so that a test can append the output path and options directly.
const std::string kSelfPlay = std::string(KORVEL_BIN) + " selfplay ";
// Compared in full with what the program prints, so spacing and the final line end count. A new
// option has to be added here as well.
const std::string kUsage =
    "usage : selfplay <out.pdn> [--games N] [--depth D] [--seed S] [--random-plies A B] [--max-eval E] "
    "[--random-move A B] [--random-move-max-eval E] [--hash MB] [--db DIR] [--adjudicate N] [--time T] "
    "[--eval-stats]\n";

// A refused value: the problem on a line, then the usage.
std::string Refused(const std::string& problem) { return problem + "\n" + kUsage; }
// Groups: 1 games, 2 Black wins, 3 draws, 4 White wins, 5 searched positions, 6 discarded
// openings, 7 recorded positions, 8 random moves. The two speeds differ from run to run, so they
// are matched but not captured. Adding a group shifts the numbers the tests index by.
const std::regex kProgress(
    R"((\d+) games  \(\+(\d+) =(\d+) -(\d+) for Black\)  (\d+) searched positions  \d+\.\d games/s  \d+ positions/s  )"
    R"((\d+) openings discarded  (\d+) recorded positions  (\d+) random moves)");

// Both fields empty means that play goes on. The strings are those of the Termination and Result
// tags, where "1-0" is a win for Black.
struct Ending {
  std::string termination;
  std::string result;
};

// The rule that ends a game at the top of a ply, judged in the order the games are judged, for a
// run with the built-in database; empty while play goes on. `seen` counts the positions since
// the recorded start.
Ending EndingAt(const Board& board, int adjudicatePieces, std::map<std::uint64_t, int>& seen,
                int quietPlies) {
  MoveList moves;
  GenerateMoves(board, moves);
  // The side to move loses when it has no move, so Black to move and stuck gives "0-1". This comes
  // before the database and draw rules, which therefore can't claim such a position.
  if (moves.count == 0) return {"no legal moves", board.sideToMove == kBlack ? "0-1" : "1-0"};
  // The total alone is not enough: three pieces against one make 4, yet the position is not probed
  // because one side has more than 2. A capture open to either side, not just the side to move,
  // also rules the probe out.
  const int total = board.pieceCount[0] + board.pieceCount[1];
  if (total <= adjudicatePieces && board.pieceCount[0] <= 2 && board.pieceCount[1] <= 2 &&
      CaptureSources(board, kBlack) == 0 && CaptureSources(board, kWhite) == 0) {
    // An answer other than these three ends nothing: control falls through to the repetition and
    // quiet-move rules.
    switch (ProbeBuiltinDb(board)) {
      case kDbDraw:
        return {"endgame database draw", "1/2-1/2"};
      case kDbBlackWins:
        return {"endgame database win", "1-0"};
      case kDbWhiteWins:
        return {"endgame database win", "0-1"};
      default:
        break;
    }
  }
  // This both counts and judges, so EndingAt must be called exactly once for each position, in
  // game order. The start position counts as its own first occurrence, and its second return makes
  // 3.
  if (++seen[board.hashKey] == 3) return {"threefold repetition", "1/2-1/2"};
  // Counted in plies: 40 moves by each side are 80. Repetition is tested first, so a position that
  // meets both rules is reported as a repetition.
  if (quietPlies >= 80) return {"40 moves each without a capture or man move", "1/2-1/2"};
  return {};
}

// Replays a written game from its FEN tag and checks that no rule ended it earlier and that the
// rule named in its tags holds where it ends. The opening had between 4 and 6 plies.
void ExpectEndedByItsRule(const testing::WrittenGame& game, int adjudicatePieces) {
  static EndgameDb builtin;  // the tables the program judges with, loaded once
  if (!builtin.loaded) LoadBuiltinDb(builtin);
  // A failed ASSERT returns from this helper only; the calling test carries on with its next
  // statement.
  ASSERT_TRUE(builtin.loaded);
  const GameRecord& record = *game.record;
  // A copy, so the replay leaves the start position in the record as it was read.
  Board board = record.startPosition;
  std::map<std::uint64_t, int> seen;
  int quietPlies = 0;
  const int plies = record.currentPly;
  for (int i = 0; i < plies; ++i) {
    // Judged before the move is made: if a rule already holds here, the program should not have
    // played move i.
    const Ending ending = EndingAt(board, adjudicatePieces, seen, quietPlies);
    ASSERT_EQ(ending.termination, "")
        << "round " << game.tags.at("Round") << " should have ended at ply " << i;
    const Move move = record.moves[i];
    // Read before ApplyMove, while the moving piece still stands on its from-square.
    const int code = PieceCodeAt(board, MoveFrom(move));
    // A capture or a man's move sets the count back to 0; a king's move without capture adds one,
    // so 79 becomes 80 and the next call sees the draw.
    quietPlies = IsCapture(move) || code == kBlackMan || code == kWhiteMan ? 0 : quietPlies + 1;
    ApplyMove(board, move);
  }
  // The loop judged the positions before each move; this judges the one after the last, with the
  // same `seen` and `quietPlies` carried on.
  const Ending ending = EndingAt(board, adjudicatePieces, seen, quietPlies);
  // EndingAt knows nothing of the ply limit, so it must find no other rule here. The limit
  // includes the opening, which is not in the record: 400 less 6 or 4 plies leaves 394 to 396
  // recorded ones.
  if (game.tags.at("Termination") == "reached the 400 ply limit") {
    EXPECT_EQ(ending.termination, "");
    EXPECT_GE(plies, 394);
    EXPECT_LE(plies, 396);
    EXPECT_EQ(game.tags.at("Result"), "1/2-1/2");
  } else {
    EXPECT_EQ(game.tags.at("Termination"), ending.termination) << "round " << game.tags.at("Round");
    EXPECT_EQ(game.tags.at("Result"), ending.result) << "round " << game.tags.at("Round");
    // Even with the shortest opening, 4 plies, no more than 396 fit under the limit.
    EXPECT_LE(plies, 396);
  }
}

// The whole output is compared, so a header or progress line printed before the refusal would fail
// the case too.
TEST(SelfPlay, RefusesBadOptionsBeforeSearchingAnything) {
  // Unknown options are answered without the usage, unlike bad values. An option with too few
  // values after it gets this answer as well: "--games" at the end, or "--random-plies 4" with its
  // second number absent.
  const std::string unknown = "unknown option ";
  // Arguments are judged from left to right and the first problem is the one reported: "-x --games
  // 0" names -x, not the 0.
  const struct {
    const char* arguments;
    std::string output;
  } cases[] = {
      {"", kUsage},
      {"out.pdn --games 0", Refused("bad value for --games: 0 (a whole number from 1 to 2147483647)")},
      {"out.pdn --depth 0", Refused("bad value for --depth: 0 (a whole number from 1 to 64)")},
      {"out.pdn --depth many", Refused("bad value for --depth: many (a whole number from 1 to 64)")},
      // Limits past what any search can finish, or no limit at all, and numbers with a slip.
      {"out.pdn --time inf",
       Refused("bad value for --time: inf (a number of seconds above 0 and at most 1000000)")},
      {"out.pdn --time 1e300",
       Refused("bad value for --time: 1e300 (a number of seconds above 0 and at most 1000000)")},
      {"out.pdn --time -1",
       Refused("bad value for --time: -1 (a number of seconds above 0 and at most 1000000)")},
      {"out.pdn --time nan",
       Refused("bad value for --time: nan (a number of seconds above 0 and at most 1000000)")},
      {"out.pdn --time 0",
       Refused("bad value for --time: 0 (a number of seconds above 0 and at most 1000000)")},
      {"out.pdn --time 2O",
       Refused("bad value for --time: 2O (a number of seconds above 0 and at most 1000000)")},
      {"out.pdn --depth 1000000", Refused("bad value for --depth: 1000000 (a whole number from 1 to 64)")},
      {"out.pdn --depth 65", Refused("bad value for --depth: 65 (a whole number from 1 to 64)")},
      {"out.pdn --hash 0", Refused("bad value for --hash: 0 (a whole number from 1 to 2147483647)")},
      {"out.pdn --hash -5", Refused("bad value for --hash: -5 (a whole number from 1 to 2147483647)")},
      {"out.pdn --games 2O", Refused("bad value for --games: 2O (a whole number from 1 to 2147483647)")},
      {"out.pdn --games 1e999",
       Refused("bad value for --games: 1e999 (a whole number from 1 to 2147483647)")},
      {"out.pdn --seed -1",
       Refused("bad value for --seed: -1 (a whole number from 0 to 18446744073709551615)")},
      {"out.pdn --max-eval 99999999999",
       Refused("bad value for --max-eval: 99999999999 (a whole number from -2147483648 to 2147483647)")},
      {"out.pdn --random-plies 5 3", Refused("bad value for --random-plies: 5 3 (two whole numbers from 0 to "
                                             "2147483647, the first not above the second)")},
      {"out.pdn --random-plies -1 3", Refused("bad value for --random-plies: -1 3 (two whole numbers from 0 "
                                              "to 2147483647, the first not above the second)")},
      {"out.pdn --random-move 8 4", Refused("bad value for --random-move: 8 4 (two whole numbers from "
                                            "-2147483648 to 2147483647, the first not above the second)")},
      // Values that make no sense for their option, and one that rounds to 0 as the search's limit.
      {"out.pdn --adjudicate -1", Refused("bad value for --adjudicate: -1 (a whole number from 0 to 24)")},
      {"out.pdn --adjudicate 25", Refused("bad value for --adjudicate: 25 (a whole number from 0 to 24)")},
      {"out.pdn --time 1e-300",
       Refused("bad value for --time: 1e-300 (a number of seconds above 0 and at most 1000000)")},
      {"--games 5 --depth 2", kUsage},
      {"out.pdn --random-move -1 -1 --games 0",
       Refused(
           "bad value for --games: 0 (a whole number from 1 to 2147483647)")},  // values may begin with "-"
      {"out.pdn --bogus", unknown + "--bogus\n"},
      {"out.pdn -x --games 0", unknown + "-x\n"},
      {"out.pdn --Games 5", unknown + "--Games\n"},
      {"out.pdn other.pdn", unknown + "other.pdn\n"},
      {"out.pdn --games", unknown + "--games\n"},
      {"out.pdn --random-plies 4", unknown + "--random-plies\n"},
      {"out.pdn --eval-stats --db", unknown + "--db\n"},
  };
  for (const auto& c : cases) {
    // A fresh folder for each case, so that a file left by one can't affect the check for out.pdn
    // in the next.
    TempFolder folder;
    const auto result = RunIn(folder.path(), kSelfPlay + c.arguments);
    EXPECT_EQ(result.output, c.output) << c.arguments;
    EXPECT_EQ(result.exitCode, 1) << c.arguments;
    // The refusal has to come before the output file is opened; otherwise an empty file would be
    // left, or an existing one overwritten.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.pdn")) << c.arguments;
  }
}

TEST(SelfPlay, ReportsFilesAndDatabasesItCannotUse) {
  TempFolder folder;
  auto result = RunIn(folder.path(), kSelfPlay + "missing/out.pdn --games 1 --depth 1 --hash 1");
  EXPECT_EQ(result.output, "Can't write missing/out.pdn\n");
  EXPECT_EQ(result.exitCode, 1);

  // The device does not exist on every platform, so this part is skipped where it is absent.
  if (std::filesystem::exists("/dev/full")) {  // every write fails there: the run must not pass for done
    result = RunIn(folder.path(), kSelfPlay + "/dev/full --games 2 --depth 1 --hash 1");
    // Only the last line is compared, since opening the device succeeds and other lines may come
    // before the failed write.
    EXPECT_EQ(OutputLines(result.output).back(), "Can't write /dev/full") << result.output;
    EXPECT_EQ(result.exitCode, 1);
  }

  result = RunIn(folder.path(), kSelfPlay + "out.pdn --games 1 --depth 1 --hash 1 --db nowhere");
  // rfind with position 0 tests for a prefix. The text after the bracket is left open.
  EXPECT_EQ(result.output.rfind("Could not open the endgame database in nowhere (", 0), 0u) << result.output;
  EXPECT_EQ(result.exitCode, 1);
  // The database has to be opened before the output file is created, so a wrong --db leaves
  // nothing behind.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.pdn"));
}

TEST(SelfPlay, HeaderStatesTheDefaults) {
  // The default run is 1,000 games at depth 10: read its header, then stop it.
  TempFolder folder;
  // The shell runs the program in the background and polls its log every 0.1 s, at most 300 times
  // or about 30 s, until something is in it. Waiting after the kill makes sure the process is gone
  // before the log is shown. The exit code that comes back is that of cat, so it is not checked.
  const auto result =
      RunIn(folder.path(),
            "(" + kSelfPlay +
                "out.pdn > log 2>&1 & p=$!; i=0; while [ ! -s log ] && [ $i -lt 300 ]; do sleep 0.1; "
                "i=$((i+1)); done; kill $p; wait $p 2>/dev/null; cat log)");
  const auto lines = OutputLines(result.output);
  // Lines up to index 4 are read below, so a shorter log must stop the test here.
  ASSERT_GE(lines.size(), 5u) << result.output;
  EXPECT_EQ(
      lines[0],
      "Korvel Checkers 2.4 avx2 selfplay : 1000 games, depth 10, seed 1, 4-6 random opening plies, openings "
      "within +/- 100, hash 32 MB, adjudicating at 4 pieces");
  EXPECT_EQ(lines[1], "Database : 4-piece Win/Loss/Draw (built in)");
  EXPECT_EQ(lines[4], "Search threads : 1");
}

// The run the training pipeline depends on: twenty games at depth 4 with seed 7, played twice.
TEST(SelfPlay, SeededRunRepeatsItsGamesAndEndsEachByItsRule) {
  TempFolder folder;
  const std::string run = "--games 20 --depth 4 --seed 7";
  const auto first = RunIn(folder.path(), kSelfPlay + "first.pdn " + run);
  const auto second = RunIn(folder.path(), kSelfPlay + "second.pdn " + run);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const std::string written = ReadWholeFile(folder.path() / "first.pdn");
  // The files must agree byte for byte, so anything that varies between runs, such as a time of
  // day or a speed, can't go into a written game.
  EXPECT_EQ(written, ReadWholeFile(folder.path() / "second.pdn"));

  const auto lines = OutputLines(first.output);
  // Five header lines and one progress line: with 20 games the run never reaches the report at 50,
  // so only the one after the last game appears.
  ASSERT_EQ(lines.size(), 6u) << first.output;
  EXPECT_EQ(
      lines[0],
      "Korvel Checkers 2.4 avx2 selfplay : 20 games, depth 4, seed 7, 4-6 random opening plies, openings "
      "within +/- 100, hash 32 MB, adjudicating at 4 pieces");
  // The match points into lines[5] instead of copying it, so `lines` has to outlive it.
  std::smatch progress;
  ASSERT_TRUE(std::regex_match(lines[5], progress, kProgress)) << lines[5];
  EXPECT_EQ(progress[1], "20");

  const auto games = ReadWrittenGames(folder.path() / "first.pdn");
  ASSERT_EQ(games.size(), 20u);
  int blackWins = 0, draws = 0, whiteWins = 0, plies = 0;
  std::map<std::string, int> terminations;
  for (std::size_t i = 0; i < games.size(); ++i) {
    const auto& game = games[i];
    // Asserted before the replay, which relies on the moves having been read back as legal.
    ASSERT_TRUE(game.legal) << game.text;
    EXPECT_EQ(game.tags.at("Round"), std::to_string(i + 1));
    EXPECT_EQ(game.tags.at("Event"), "Korvel Checkers 2.4 avx2 selfplay, depth 4");
    EXPECT_EQ(game.tags.at("Black"), "Korvel Checkers 2.4 avx2");
    // Openings of 4 to 6 plies: the recorded start is never the standard start.
    EXPECT_NE(WriteFen(game.record->startPosition),
              "B:W24,23,22,21,28,27,26,25,32,31,30,29:B4,3,2,1,8,7,6,5,12,11,10,9.");
    for (int ply = 0; ply < game.record->currentPly; ++ply)
      EXPECT_NE(game.record->moveEvals[ply], kNoEval) << "every searched ply carries its evaluation";
    // The 4 is the default of --adjudicate, as the header line above states; the two must change
    // together.
    ExpectEndedByItsRule(game, 4);
    const std::string& result = game.tags.at("Result");
    // Each comparison adds 0 or 1. The totals are held against the win, draw and loss figures of
    // the progress line after the loop.
    blackWins += result == "1-0";
    whiteWins += result == "0-1";
    draws += result == "1/2-1/2";
    plies += game.record->currentPly;
    ++terminations[game.tags.at("Termination")];
  }
  EXPECT_EQ(progress[2], std::to_string(blackWins));
  EXPECT_EQ(progress[3], std::to_string(draws));
  EXPECT_EQ(progress[4], std::to_string(whiteWins));
  EXPECT_EQ(progress[5], std::to_string(plies)) << "without random moves every searched ply is recorded";
  EXPECT_EQ(progress[7], std::to_string(plies));
  EXPECT_EQ(progress[8], "0");
  // Printed for the reader only; how often each rule occurs is not checked.
  for (const auto& [termination, count] : terminations)
    std::printf("  %2d x %s\n", count, termination.c_str());

  // The program's own reader must accept the file too, with no game skipped.
  const auto check = RunIn(folder.path(), std::string(KORVEL_BIN) + " pdncheck first.pdn");
  EXPECT_EQ(check.exitCode, 0);
  EXPECT_EQ(check.output.rfind("20 games read, 0 skipped (illegal move)", 0), 0u) << check.output;
}

TEST(SelfPlay, OtherSeedsPlayOtherGames) {
  TempFolder folder;
  RunIn(folder.path(), kSelfPlay + "seven.pdn --games 2 --depth 2 --seed 7 --hash 1");
  RunIn(folder.path(), kSelfPlay + "eight.pdn --games 2 --depth 2 --seed 8 --hash 1");
  const auto seven = ReadWrittenGames(folder.path() / "seven.pdn");
  const auto eight = ReadWrittenGames(folder.path() / "eight.pdn");
  // The sizes are asserted first because the texts are then taken by index.
  ASSERT_EQ(seven.size(), 2u);
  ASSERT_EQ(eight.size(), 2u);
  EXPECT_NE(seven[0].text, eight[0].text);
  EXPECT_NE(seven[0].text, seven[1].text);
}

// With 120 games the reports fall at 50, 100 and 120; the last one comes although 120 is not a
// multiple of 50.
TEST(SelfPlay, PrintsProgressEveryFiftyGamesAndAfterTheLast) {
  TempFolder folder;
  const auto result = RunIn(folder.path(), kSelfPlay + "out.pdn --games 120 --depth 1 --hash 1");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::vector<std::string> counts;
  for (const std::string& line : OutputLines(result.output)) {
    std::smatch match;
    if (std::regex_match(line, match, kProgress)) counts.push_back(match[1]);
  }
  EXPECT_EQ(counts, (std::vector<std::string>{"50", "100", "120"}));
  EXPECT_EQ(ReadWrittenGames(folder.path() / "out.pdn").size(), 120u);
}

// The two games are compared from their Termination tag on, because the Round tag before it
// differs between them.
TEST(SelfPlay, WithoutRandomPliesEveryGameStartsFromTheStartPosition) {
  TempFolder folder;
  const auto result =
      RunIn(folder.path(), kSelfPlay + "out.pdn --games 2 --depth 2 --random-plies 0 0 --hash 1");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto games = ReadWrittenGames(folder.path() / "out.pdn");
  ASSERT_EQ(games.size(), 2u);
  for (const auto& game : games)
    EXPECT_EQ(game.tags.at("FEN"), "B:W24,23,22,21,28,27,26,25,32,31,30,29:B4,3,2,1,8,7,6,5,12,11,10,9.");
  // Nothing random is left, and every game starts from a cleared table: the games are the same.
  EXPECT_EQ(games[0].text.substr(games[0].text.find("[Termination")),
            games[1].text.substr(games[1].text.find("[Termination")));
}

// No evaluation lies within +/- -1, so the limit refuses every opening. With 0 random plies only
// the start position can come up, and the run gives up on it at once; with 1 ply it draws again
// until 1000 attempts are used.
TEST(SelfPlay, EndsWhenNoOpeningCanBeAccepted) {
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--random-plies 0 0 --max-eval -1", "and without random plies no other opening can be drawn\n"},
      {"--random-plies 1 1 --max-eval -1", "No opening within +/- -1 found in 1000 attempts\n"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const auto result =
        RunIn(folder.path(), kSelfPlay + "out.pdn --games 3 --depth 1 --hash 1 " + c.arguments);
    EXPECT_EQ(result.exitCode, 1) << c.arguments;
    const std::string ending = c.message;
    // Guards the subtraction below, which is unsigned and would wrap to a huge position if the
    // output were shorter than the message.
    ASSERT_GE(result.output.size(), ending.size());
    EXPECT_EQ(result.output.substr(result.output.size() - ending.size()), ending) << result.output;
    EXPECT_EQ(ReadWrittenGames(folder.path() / "out.pdn").size(), 0u);
  }
}

TEST(SelfPlay, TimeLimitLabelsTheGamesInSecondsPerMove) {
  TempFolder folder;
  const auto result = RunIn(folder.path(), kSelfPlay + "out.pdn --games 1 --time 0.005 --hash 1");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // The time takes the place of "depth N" in the header, and in the Event tag below. The moves
  // themselves are not compared, as a search limited by time need not repeat.
  EXPECT_NE(result.output.find(" : 1 games, 0.005s/move, seed 1,"), std::string::npos) << result.output;
  const auto games = ReadWrittenGames(folder.path() / "out.pdn");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].tags.at("Event"), "Korvel Checkers 2.4 avx2 selfplay, 0.005s/move");
}

TEST(SelfPlay, RandomMoveStartsTheRecordedGameAfterIt) {
  // The same seed with and without the random move plays the same opening and the same moves up
  // to the random move's ply (the opening is fixed at 4 plies, the random move comes at ply 10
  // to 12), so the game with the random move starts one move away from a position of the other.
  TempFolder folder;
  const std::string run = "--games 1 --depth 2 --seed 3 --random-plies 4 4 --hash 1";
  RunIn(folder.path(), kSelfPlay + "plain.pdn " + run);
  const auto result = RunIn(folder.path(), kSelfPlay + "random.pdn " + run + " --random-move 10 12");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("a random move at ply 10-12, kept if the position is then within +/- 300\n"),
            std::string::npos);
  std::smatch progress;
  const auto lines = OutputLines(result.output);
  ASSERT_TRUE(std::regex_match(lines.back(), progress, kProgress)) << result.output;
  // The rest of the test means something only if the random move was kept. A change to the search
  // or the random numbers can make this seed discard it, and then another seed is needed.
  ASSERT_EQ(progress[8], "1") << "this seed's random move is kept";
  // Group 5 counts searched plies and group 7 recorded ones; they are equal when there is no
  // random move.
  EXPECT_GT(std::stoi(progress[5]), std::stoi(progress[7]))
      << "plies searched before the random move are not recorded";

  const auto plain = ReadWrittenGames(folder.path() / "plain.pdn");
  const auto random = ReadWrittenGames(folder.path() / "random.pdn");
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(random.size(), 1u);
  ASSERT_TRUE(random[0].legal);
  const Board& after = random[0].record->startPosition;
  Board board = plain[0].record->startPosition;
  int matches = 0;
  // At the top of each pass `board` stands after `ply` recorded moves, which is game ply 4 +
  // `ply`. The second condition stops at the end of a plain game shorter than that.
  for (int ply = 0; ply <= 8 && ply < plain[0].record->currentPly; ++ply) {
    if (ply >= 6) {  // 4 opening plies + 6 to 8 searched plies = the random move's ply 10 to 12
      MoveList moves;
      GenerateMoves(board, moves);
      for (int i = 0; i < moves.count; ++i) {
        // Each legal move is tried on a copy, so `board` can go on along the plain game.
        Board next = board;
        ApplyMove(next, moves.moves[i]);
        matches += next == after;
      }
    }
    ApplyMove(board, plain[0].record->moves[ply]);
  }
  // Exactly one move from one of the three positions must lead to the recorded start; 0 would mean
  // that the games parted earlier.
  EXPECT_EQ(matches, 1) << WriteFen(after);
}

TEST(SelfPlay, EvalStatsAddUp) {
  TempFolder folder;
  const auto result = RunIn(folder.path(), kSelfPlay + "out.pdn --games 1 --depth 2 --hash 1 --eval-stats");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const std::regex netLine(R"(evalstats net (\w+) pieces (\d+) count (\d+))");
  // Group 1 is the phase of the root position, groups 2 to 7 count evaluations by the phase of the
  // evaluated position, and group 8 counts those made by a net.
  const std::regex rootLine(
      R"(evalstats root (\w+) Early (\d+) EarlyMid (\d+) Mid (\d+) End (\d+) LateEnd (\d+) AllKings (\d+) net (\d+))");
  // They start at 0 so that a count whose line is not printed still adds up.
  unsigned long long byNets = 0, allKings = 0, database = 0, evaluations = 0, netByRoot = 0;
  std::vector<std::string> roots;
  bool countsFollowProgress = false;
  for (const std::string& line : OutputLines(result.output)) {
    std::smatch match;
    if (std::regex_match(line, match, kProgress)) countsFollowProgress = true;
    if (line.rfind("evalstats", 0) != 0) continue;
    EXPECT_TRUE(countsFollowProgress) << line;
    // The two sscanf conditions store their count while they test the line, which is why their
    // branches are empty. An evalstats line of none of these forms must be a root line, or the
    // test stops.
    if (std::regex_match(line, match, netLine)) {
      EXPECT_LE(std::stoi(match[2]), 24);
      EXPECT_GT(std::stoull(match[3]), 0u) << "only counters above 0 are printed";
      byNets += std::stoull(match[3]);
    } else if (std::sscanf(line.c_str(), "evalstats allkings count %llu", &allKings) == 1) {
    } else if (std::sscanf(line.c_str(), "evalstats database count %llu", &database) == 1) {
    } else {
      ASSERT_TRUE(std::regex_match(line, match, rootLine)) << line;
      roots.push_back(match[1]);
      for (int phase = 2; phase <= 7; ++phase) evaluations += std::stoull(match[phase]);
      netByRoot += std::stoull(match[8]);
    }
  }
  // One line for each root phase, in this order and without repeats.
  EXPECT_EQ(roots, (std::vector<std::string>{"Early", "EarlyMid", "Mid", "End", "LateEnd", "AllKings"}));
  EXPECT_GT(byNets, 0u);
  // The same net evaluations are counted twice, once by net and piece count and once by root
  // phase, so the sums must agree.
  EXPECT_EQ(netByRoot, byNets);
  // An evaluation comes from a net, the all-kings count or the database, and is counted under just
  // one of them.
  EXPECT_EQ(evaluations, byNets + allKings + database);
}

}  // namespace
}  // namespace korvel
