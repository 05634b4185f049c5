#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "../../tools/korvel-tool/match_stats.h"
#include "board/board.h"
#include "board/movegen.h"
#include "game_records/game_record.h"
#include "game_records/pdn_reader.h"
#include "game_records/pdn_split.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::ReadWholeFile;
using testing::RunIn;
using testing::TempFolder;

struct MatchRun {
  int exitCode = -1;
  std::vector<std::string> lines;
  std::string pdn;
};

// Runs korvel-tool match in `folder` with the given options and --pdn games.pdn.
MatchRun RunMatch(const TempFolder& folder, const std::string& options) {
  std::filesystem::remove(folder.path() / "games.pdn");
  const auto result =
      RunIn(folder.path(), std::string(KORVEL_TOOL) + " match --pdn games.pdn " + options + " 2>&1");
  MatchRun run;
  run.exitCode = result.exitCode;
  std::istringstream in(result.output);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  run.pdn = ReadWholeFile(folder.path() / "games.pdn");
  return run;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

struct PdnGame {
  std::map<std::string, std::string> tags;
  bool legal = false;
  Board end{};  // the position after the last move
  int plies = 0;
};

std::vector<PdnGame> ReadGames(const std::string& pdn) {
  std::vector<PdnGame> games;
  const std::regex tag(R"re(\[(\w+) "([^"]*)"\])re");
  for (const std::string& text : SplitPdnGames(pdn)) {
    PdnGame game;
    for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it)
      game.tags[(*it)[1]] = (*it)[2];
    auto record = std::make_unique<GameRecord>();
    game.legal = ReadPdnGame(*record, text, nullptr);
    ReplayGame(*record, game.end, {});
    game.plies = record->currentPly;
    games.push_back(game);
  }
  return games;
}

const std::string kMisbehaving = KORVEL_MISBEHAVING_ENGINE;

// Wins, draws and losses of A as the last line gives them.
std::array<int, 3> SummaryTally(const std::vector<std::string>& lines) {
  std::smatch match;
  const std::regex summary(
      R"(match : wins (\d+) draws (\d+) losses (\d+) score [01]\.\d{4} elo [+-]\d+\.\d low [+-]\d+\.\d high [+-]\d+\.\d)");
  if (lines.empty() || !std::regex_match(lines.back(), match, summary)) return {-1, -1, -1};
  return {std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3])};
}

// A run of one opening cut at `plies`: it ran, both games are legal, end at the ply limit with
// the event given, and the tally has the two draws.
void ExpectTwoDrawsAtThePlyLimit(const MatchRun& run, int plies, const std::string& event) {
  ASSERT_EQ(run.exitCode, 0) << Joined(run.lines);
  const std::vector<PdnGame> games = ReadGames(run.pdn);
  ASSERT_EQ(games.size(), 2u);
  for (const PdnGame& game : games) {
    EXPECT_TRUE(game.legal);
    EXPECT_EQ(game.plies, plies);
    EXPECT_EQ(game.tags.at("Termination"), "ply limit " + std::to_string(plies));
    EXPECT_EQ(game.tags.at("Event"), event);
  }
  EXPECT_EQ(SummaryTally(run.lines), (std::array<int, 3>{0, 2, 0}));
}

// Fixed-depth games repeat: the PDN is the same with two games at once, with the same engine
// reached as an outside command, and with a nets file that holds the built-in nets. Every game is
// legal, its ending is what the rules say, the colours alternate over each ballot, and the tally
// agrees with the games.
TEST(Match, RepeatsItsGamesAndKeepsTheTally) {
  TempFolder folder;
  const std::string names = " --a-name Alpha --b-name Beta";
  const MatchRun first = RunMatch(folder, "--openings 3 --depth 3" + names);
  ASSERT_EQ(first.exitCode, 0) << Joined(first.lines);
  const MatchRun paired = RunMatch(folder, "--openings 3 --depth 3 --concurrency 2 --b-cmd '" +
                                               std::string(KORVEL_TOOL) + " engine --hash 8'" + names);
  ASSERT_EQ(paired.exitCode, 0) << Joined(paired.lines);
  EXPECT_EQ(first.pdn, paired.pdn);
  // savenets in a folder without nets writes the nets built into the program, whichever they are.
  ASSERT_EQ(RunIn(folder.path(), std::string(KORVEL_BIN) + " savenets same.knn").exitCode, 0);
  const MatchRun fromFile = RunMatch(folder, "--openings 3 --depth 3 --a-nets same.knn" + names);
  ASSERT_EQ(fromFile.exitCode, 0) << Joined(fromFile.lines);
  EXPECT_EQ(first.pdn, fromFile.pdn);

  const auto check = RunIn(folder.path(), std::string(KORVEL_BIN) + " pdncheck games.pdn");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_EQ(check.output.rfind("6 games read", 0), 0u) << check.output;

  const std::vector<PdnGame> games = ReadGames(first.pdn);
  ASSERT_EQ(games.size(), 6u);
  std::array<int, 3> tally{0, 0, 0};
  for (std::size_t i = 0; i < games.size(); ++i) {
    const PdnGame& game = games[i];
    SCOPED_TRACE("game " + std::to_string(i + 1));
    EXPECT_TRUE(game.legal);
    EXPECT_EQ(game.tags.at("Round"), std::to_string(i + 1));
    EXPECT_EQ(game.tags.at("Black"), i % 2 == 0 ? "Alpha" : "Beta");
    EXPECT_EQ(game.tags.at("White"), i % 2 == 0 ? "Beta" : "Alpha");
    EXPECT_EQ(game.tags.at("Opening"), games[i - i % 2].tags.at("Opening"));
    const std::string& result = game.tags.at("Result");
    const std::string& termination = game.tags.at("Termination");
    MoveList moves;
    GenerateMoves(game.end, moves);
    if (termination == "no legal moves") {
      EXPECT_EQ(moves.count, 0);
      EXPECT_EQ(result, game.end.sideToMove == kBlack ? "0-1" : "1-0");
    } else if (termination.rfind("endgame database", 0) == 0) {
      EXPECT_LE(game.end.pieceCount[0] + game.end.pieceCount[1], 4);
    } else {
      EXPECT_TRUE(termination == "threefold repetition" ||
                  termination == "80 plies without a capture or man move")
          << termination;
      EXPECT_EQ(result, "1/2-1/2");
    }
    const bool alphaBlack = i % 2 == 0;
    if (result == "1/2-1/2")
      ++tally[1];
    else
      ++tally[(result == "1-0") == alphaBlack ? 0 : 2];
  }
  EXPECT_EQ(SummaryTally(first.lines), tally);
  EXPECT_EQ(SummaryTally(paired.lines), tally);
  EXPECT_EQ(first.lines.size(), 8u) << Joined(first.lines);  // a header, six games, the summary
}

// An engine that fails loses the game, the match goes on with a fresh process: the second game
// fails at its own cue again instead of at the first move asked of the dead one.
TEST(Match, AFailingEngineLosesAndIsRestarted) {
  const struct {
    const char* cue;
    const char* termination;
  } cases[] = {
      {"--crash-at", "Beta crashed (killed by signal 6)"},
      {"--silent-at", "Beta did not answer within 1.0 s"},
      {"--illegal-at", "Beta played an illegal move "},
      {"--garbage-at", "Beta answered 'bestmove'"},
      {"--none-at", "Beta claimed to have no move"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cue);
    const MatchRun run =
        RunMatch(folder, "--openings 1 --depth 2 --move-timeout 1 --a-name Alpha --b-name Beta --b-cmd '" +
                             kMisbehaving + " " + c.cue + " 8'");
    ASSERT_EQ(run.exitCode, 0) << Joined(run.lines);
    EXPECT_EQ(SummaryTally(run.lines), (std::array<int, 3>{2, 0, 0})) << Joined(run.lines);
    const std::vector<PdnGame> games = ReadGames(run.pdn);
    ASSERT_EQ(games.size(), 2u);
    // Beta has White in the first game (odd plies) and Black in the second (even plies).
    EXPECT_EQ(games[0].plies, 9);
    EXPECT_EQ(games[1].plies, 8);
    for (const PdnGame& game : games) {
      EXPECT_TRUE(game.legal);
      EXPECT_EQ(game.tags.at("Termination").rfind(c.termination, 0), 0u) << game.tags.at("Termination");
    }
    EXPECT_NE(Joined(run.lines).find(c.termination), std::string::npos);
  }
}

// Bad options, files and engines stop the match before any game, with a message and exit code 1.
TEST(Match, RefusesWhatItCannotUse) {
  TempFolder folder;
  std::ofstream(folder.path() / "bad-ballots.txt") << "1 9-13 21-17 5-9 ok\n2 9-13 21-17 5-10 ok\n";
  std::ofstream(folder.path() / "barred.txt") << "3 9-13 21-17 10-14 barred\n";
  ASSERT_EQ(RunIn(folder.path(), std::string(KORVEL_BIN) + " savenets short.knn").exitCode, 0);
  std::filesystem::resize_file(folder.path() / "short.knn",
                               std::filesystem::file_size(folder.path() / "short.knn") / 2);
  std::ofstream(folder.path() / "text.knn") << "not nets\n";
  const struct {
    std::string options;
    std::string message;
  } cases[] = {
      {"--a-nets missing.knn", "match: Can't read the nets file missing.knn"},
      {"--b-nets .", "match: Can't read the nets file ."},
      {"--a-nets short.knn", "match: Can't use the nets file short.knn: only "},
      {"--b-nets text.knn", "match: Can't use the nets file text.knn: it isn't a nets file the engine reads"},
      {"--time 0.1 --depth 3", "match: give either --time or --depth, not both"},
      {"--tc 60+1 --depth 3", "match: give either --tc or a time or depth per move, not both"},
      {"--tc 0+1", "match: bad value for --tc: 0+1"},
      {"--a-level 12", "match: bad value for --a-level: 12"},
      {"--b-level best", "match: bad value for --b-level: best"},
      {"--b-level 2 --b-cmd prog", "match: --b-level is for the program's own engine, not --b-cmd"},
      {"--tc 60+x", "match: bad value for --tc: 60+x"},
      {"--a-nets x.knn --a-cmd prog", "match: give either --a-nets or --a-cmd, not both"},
      {"--a-book maybe", "match: bad value for --a-book: maybe"},
      {"--b-book on --b-cmd prog", "match: --b-book is for the program's own engine, not --b-cmd"},
      {"--openings 0", "match: bad value for --openings: 0"},
      {"--openings 157", "match: --openings 157 is more than the 156 playable ballots"},
      {"--concurrency two", "match: bad value for --concurrency: two"},
      {"--depth", "match: --depth needs a value"},
      {"--max-plies 2", "match: bad value for --max-plies: 2"},
      // 0 as the search's limit; the next value would stop a match that took it.
      {"--time 1e-300 --concurrency 0", "match: bad value for --time: 1e-300"},
      {"--pdn nofolder/games.pdn --depth 1", "match: Can't write nofolder/games.pdn"},
      {"--colour black", "match: unknown option --colour"},
      {"--ballots bad-ballots.txt", "match: bad-ballots.txt line 2: illegal move 5-10"},
      {"--ballots barred.txt", "match: barred.txt holds no playable (ok) ballot"},
      {"--ballots nowhere.txt", "match: Can't read the ballots file nowhere.txt"},
      {"--b-cmd /nonexistent/engine",
       "engine B cannot start: /nonexistent/engine is not an executable program"},
      {"--b-cmd '\"unclosed'", "match: cannot read the engine command"},
      {"--b-cmd '" + kMisbehaving + " --crash-at 0'", "engine B cannot start: crashed (killed by signal 6)"},
      {"--b-cmd '" + kMisbehaving + " --illegal-at 0'", "engine B cannot start: it played the illegal move"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const MatchRun run = RunMatch(folder, c.options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(Joined(run.lines).find(c.message), std::string::npos) << Joined(run.lines);
    EXPECT_TRUE(run.pdn.empty());
  }
}

// A match by time: every move is asked for with a time (the games differ from run to run, so
// only their legality and the number of plies are checked).
TEST(Match, PlaysByTimePerMove) {
  TempFolder folder;
  const MatchRun run = RunMatch(folder, "--openings 1 --time 0.05 --max-plies 9");
  ExpectTwoDrawsAtThePlyLimit(run, 9, "korvel-tool match, 0.05 s per move");
}

// On a game clock every move is asked for with both sides' time left, the games carry their
// time control, and the run ends with each engine's use of its clock; an engine that does not
// answer within its time loses on time, and its process is started again for the next game.
TEST(Match, PlaysOnAGameClockAndAFlagFallLoses) {
  TempFolder folder;
  const MatchRun timed = RunMatch(folder, "--openings 1 --tc 3+0.05 --max-plies 12 --a-name Alpha --b-name Beta");
  ExpectTwoDrawsAtThePlyLimit(timed, 12, "korvel-tool match, 3+0.05 s game clock");
  for (const PdnGame& game : ReadGames(timed.pdn)) EXPECT_EQ(game.tags.at("TimeControl"), "3+0.05");
  const std::regex use(R"(clock (Alpha|Beta) : moves (\d+) mean \d+\.\d{3} s longest \d+\.\d{3} s left at the end mean \d+\.\d s least \d+\.\d s flag falls 0)");
  ASSERT_GE(timed.lines.size(), 5u);
  std::smatch match;
  for (const std::size_t back : {2, 3}) {
    const std::string& line = timed.lines[timed.lines.size() - back];
    ASSERT_TRUE(std::regex_match(line, match, use)) << line;
    // Nine moves after the ballot in each game: Black makes five in one and four in the other.
    EXPECT_EQ(match[2], "9") << line;
  }
  // Before them each engine's moves by phase: every move counted once.
  const std::regex phases(R"(clock (Alpha|Beta) by phase : opening (\d+) moves mean \d+\.\d{3} s, middle game (\d+) moves mean \d+\.\d{3} s, ending (\d+) moves mean \d+\.\d{3} s, forced (\d+) moves mean \d+\.\d{3} s)");
  for (const std::size_t back : {4, 5}) {
    const std::string& line = timed.lines[timed.lines.size() - back];
    ASSERT_TRUE(std::regex_match(line, match, phases)) << line;
    EXPECT_EQ(std::stoi(match[2]) + std::stoi(match[3]) + std::stoi(match[4]) + std::stoi(match[5]), 9) << line;
  }

  const MatchRun flag = RunMatch(folder, "--openings 1 --tc 1 --a-name Alpha --b-name Beta --b-cmd '" +
                                              kMisbehaving + " --silent-at 8'");
  ASSERT_EQ(flag.exitCode, 0) << Joined(flag.lines);
  const std::vector<PdnGame> flagged = ReadGames(flag.pdn);
  ASSERT_EQ(flagged.size(), 2u);
  EXPECT_EQ(flagged[0].plies, 9);
  EXPECT_EQ(flagged[1].plies, 8);
  for (const PdnGame& game : flagged) EXPECT_EQ(game.tags.at("Termination"), "Beta lost on time");
  EXPECT_EQ(SummaryTally(flag.lines), (std::array<int, 3>{2, 0, 0}));
  // Beta's answered moves and the two it did not answer in time, which count with their time.
  EXPECT_NE(Joined(flag.lines).find("clock Beta : moves 7 "), std::string::npos) << Joined(flag.lines);
  EXPECT_NE(Joined(flag.lines).find("left at the end mean 0.0 s least 0.0 s flag falls 2\n"), std::string::npos)
      << Joined(flag.lines);
}

// Levels below the full engine play by their own budgets, not the clock: a match between two of
// them repeats exactly, under a time per move too, and names its sides by level.
TEST(Match, RepeatsAMatchBetweenLevels) {
  TempFolder folder;
  const MatchRun first = RunMatch(folder, "--openings 2 --a-level 2 --b-level 4 --time 5");
  ASSERT_EQ(first.exitCode, 0) << Joined(first.lines);
  const MatchRun again = RunMatch(folder, "--openings 2 --a-level 2 --b-level 4 --time 5 --concurrency 2");
  ASSERT_EQ(again.exitCode, 0) << Joined(again.lines);
  EXPECT_EQ(first.pdn, again.pdn);
  const std::vector<PdnGame> games = ReadGames(first.pdn);
  ASSERT_EQ(games.size(), 4u);
  for (std::size_t i = 0; i < games.size(); ++i) {
    EXPECT_TRUE(games[i].legal);
    EXPECT_EQ(games[i].tags.at("Black"), i % 2 == 0 ? "level 2" : "level 4");
  }
}

// Games that cannot be stored are not lost in silence: the run says so and fails, and still ends
// with its summary line.
TEST(Match, FailsWhenThePdnCannotBeWritten) {
  TempFolder folder;
  const MatchRun run = RunMatch(folder, "--pdn /dev/full --openings 1 --depth 1 --max-plies 3");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(Joined(run.lines).find("match: Can't write /dev/full completely"), std::string::npos)
      << Joined(run.lines);
  EXPECT_EQ(SummaryTally(run.lines), (std::array<int, 3>{0, 2, 0}));
}

// The openings: barred ballots are left out, the file order is kept without a seed, and a seed
// shuffles the whole list before the first N are taken. A ply cap of three ends every game right
// after its ballot, so only the choice of openings is played.
TEST(Match, ChoosesItsOpeningsFromTheBallots) {
  TempFolder folder;
  std::ofstream(folder.path() / "four.txt") << "# four ballots\n"
                                               "7 9-13 22-18 10-15 ok\n\n"
                                               "3 9-13 21-17 10-14 barred\n"
                                               "4 9-13 22-17 13x22 ok\r\n"
                                               "1 9-13 21-17 5-9 ok\n";
  const auto openings = [&](const std::string& options) {
    const MatchRun run = RunMatch(folder, "--max-plies 3 --depth 1 " + options);
    EXPECT_EQ(run.exitCode, 0) << Joined(run.lines);
    std::vector<std::string> list;
    const std::vector<PdnGame> games = ReadGames(run.pdn);
    for (std::size_t i = 0; i < games.size(); i += 2) {
      EXPECT_EQ(games[i].tags.at("Termination"), "ply limit 3");
      EXPECT_EQ(games[i].plies, 3);
      list.push_back(games[i].tags.at("Opening"));
    }
    return list;
  };
  EXPECT_EQ(openings("--ballots four.txt"),
            (std::vector<std::string>{"ACF 7: 9-13 22-18 10-15", "ACF 4: 9-13 22-17 13x22",
                                      "ACF 1: 9-13 21-17 5-9"}));
  EXPECT_EQ(openings("--openings 2 --ballots four.txt"),
            (std::vector<std::string>{"ACF 7: 9-13 22-18 10-15", "ACF 4: 9-13 22-17 13x22"}));

  const std::vector<std::string> all = openings("");
  ASSERT_EQ(all.size(), 156u);
  EXPECT_EQ(all.front(), "ACF 1: 9-13 21-17 5-9");
  const std::vector<std::string> shuffled = openings("--seed 12");
  ASSERT_EQ(shuffled.size(), 156u);
  EXPECT_NE(shuffled, all);
  EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), all.begin()));
  const std::vector<std::string> firstTen = openings("--seed 12 --openings 10");
  EXPECT_EQ(firstTen, std::vector<std::string>(shuffled.begin(), shuffled.begin() + 10));
  EXPECT_NE(openings("--seed 13 --openings 10"), firstTen);
}

TEST(Match, SummaryGivesTheScoreAndEloWithItsInterval) {
  const struct {
    tool::MatchTally tally;
    const char* line;
  } cases[] = {
      {{6, 2, 2}, "match : wins 6 draws 2 losses 2 score 0.7000 elo +147.2 low -33.4 high +504.0"},
      {{0, 4, 0}, "match : wins 0 draws 4 losses 0 score 0.5000 elo +0.0 low +0.0 high +0.0"},
      {{3, 0, 0}, "match : wins 3 draws 0 losses 0 score 1.0000 elo +999.0 low +999.0 high +999.0"},
      {{0, 0, 5}, "match : wins 0 draws 0 losses 5 score 0.0000 elo -999.0 low -999.0 high -999.0"},
      {{10, 5, 1}, "match : wins 10 draws 5 losses 1 score 0.7812 elo +221.1 low +93.9 high +450.7"},
      {{1, 0, 99}, "match : wins 1 draws 0 losses 99 score 0.0100 elo -798.3 low -999.0 high -606.9"},
      {{2, 1, 0}, "match : wins 2 draws 1 losses 0 score 0.8333 elo +279.6 low +46.6 high +999.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(tool::SummaryLine(c.tally), c.line);
}

}  // namespace
}  // namespace korvel
