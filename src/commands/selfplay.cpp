/*
 * Plays engine-against-engine games and appends each to one annotated PDN file as soon as it ends.
 * RunSelfPlay reads the options, prepares the engine, opens the output and prints the settings, so
 * that a run can be repeated from its heading; then it loops over PlaySelfPlayGame, the writer and
 * CountGame. One random generator, seeded once, serves all the games, and one set of totals feeds
 * the progress lines. A failed game or write ends the run with exit code 1.
 */
#include "commands/selfplay.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "commands/command_search.h"
#include "commands/console_engine.h"
#include "commands/console_output.h"
#include "commands/option_reader.h"
#include "commands/random_generator.h"
#include "commands/selfplay_game.h"
#include "nn/eval_stats.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "search/engine.h"
#include "search/engine_report.h"
#include "settings/program_name.h"

namespace korvel {
namespace {

constexpr const char* kUsage =
    "usage : selfplay <out.pdn> [--games N] [--depth D] [--seed S] [--random-plies A B] [--max-eval E] "
    "[--random-move A B] [--random-move-max-eval E] [--hash MB] [--db DIR] [--adjudicate N] [--time T] "
    "[--eval-stats]\n";
constexpr int kProgressEvery = 50;

struct SelfPlayTotals {
  int blackWins = 0;
  int draws = 0;
  int whiteWins = 0;
  // Counts every ply that has an evaluation, including any before the first recorded ply, so it
  // can differ from the recorded positions.
  long long searchedPositions = 0;
  int openingsDiscarded = 0;
  long long recordedPositions = 0;
  int randomMoves = 0;
};

// A board holds at most 24 pieces: adjudicating at more adds nothing, and 0 adjudicates no game.
constexpr int kMostPieces = 24;

// False after printing why the line is refused.
bool ReadSelfPlayOptions(const std::vector<std::string>& arguments, SelfPlaySettings& s) {
  OptionReader reader;
  // The variables are written only by options on the line, so the defaults of SelfPlaySettings
  // hold for the others.
  reader.Integer("--games", s.games, 1, INT_MAX)
      .Depth("--depth", s.depth)
      .Seconds("--time", s.seconds)
      .Unsigned64("--seed", s.seed)
      .IntegerPair("--random-plies", s.randomPliesMin, s.randomPliesMax, 0, INT_MAX)
      .Integer("--max-eval", s.maxEval, INT_MIN, INT_MAX)
      // Off while the first is negative.
      .IntegerPair("--random-move", s.randomMoveMin, s.randomMoveMax, INT_MIN, INT_MAX)
      .Integer("--random-move-max-eval", s.randomMoveMaxEval, INT_MIN, INT_MAX)
      .Integer("--hash", s.hashMegabytes, 1, INT_MAX)
      .Text("--db", s.databasePath, true)
      .Integer("--adjudicate", s.adjudicatePieces, 0, kMostPieces)
      .Switch("--eval-stats", s.evalStats)
      .Plain([&](const std::string& name) {
        // Refusing the second name makes the reader report it, instead of quietly writing to one
        // of the two.
        if (!s.outputFile.empty()) return false;  // one output file only
        s.outputFile = name;
        return true;
      });
  return ReadConsoleOptions(reader, arguments, kUsage, [&] { return !s.outputFile.empty(); });
}

void CountGame(const SelfPlayGame& game, SelfPlayTotals& totals) {
  // The order of the tests does not matter, as the prefixes exclude each other: "1-0" is a win for
  // Black, "0-1" one for White, and "1/2-1/2" matches neither because its second character is a
  // slash.
  if (game.result.rfind("1-", 0) == 0)
    ++totals.blackWins;
  else if (game.result.rfind("0", 0) == 0)
    ++totals.whiteWins;
  else
    ++totals.draws;
  for (const PlyRecord& ply : game.plies) totals.searchedPositions += ply.hasEval == 1 ? 1 : 0;
  if (game.randomMoveMade) ++totals.randomMoves;
  // Plies before the first recorded one are left out: 60 plies with the first recorded at 8 add
  // 52. The cast makes the subtraction signed.
  totals.recordedPositions += static_cast<long long>(game.plies.size()) - game.firstRecordedPly;
}

void PrintProgress(int games, const SelfPlayTotals& totals, Clock::time_point start) {
  // At least a millisecond, so that the rates are not divided by zero.
  const double seconds = std::max(MillisecondsSince(start) / 1000.0, 0.001);
  PrintOut(
      "%d games  (+%d =%d -%d for Black)  %lld searched positions  %.1f games/s  %.0f positions/s  "
      "%d openings discarded  %lld recorded positions  %d random moves\n",
      games, totals.blackWins, totals.draws, totals.whiteWins, totals.searchedPositions, games / seconds,
      totals.searchedPositions / seconds, totals.openingsDiscarded, totals.recordedPositions,
      totals.randomMoves);
  std::fflush(stdout);
}

}  // namespace

int RunSelfPlay(const std::vector<std::string>& arguments) {
  AttachConsoleOutput();
  SelfPlaySettings settings;
  if (!ReadSelfPlayOptions(arguments, settings)) return CommandFailed();
  if (!PrepareConsoleEngine(settings.databasePath, settings.hashMegabytes)) {
    return CommandFailed();
  }
  // Mode "w" empties an existing file at once, so this waits until the options and the engine have
  // been accepted; a refusal there leaves earlier games untouched.
  std::FILE* output = std::fopen(settings.outputFile.c_str(), "w");
  if (!output) {
    PrintOut("Can't write %s\n", settings.outputFile.c_str());
    return CommandFailed();
  }

  char label[64];
  // A time above 0 takes the place of the depth, and the label, which is also written with each
  // game, names the limit in use.
  if (settings.seconds > 0)
    std::snprintf(label, sizeof label, "%gs/move", settings.seconds);
  else
    std::snprintf(label, sizeof label, "depth %d", settings.depth);
  PrintOut(
      "%s selfplay : %d games, %s, seed %llu, %d-%d random opening plies, openings within +/- %d, "
      "hash %d MB, adjudicating at %d pieces\n",
      kProgramBanner, settings.games, label, static_cast<unsigned long long>(settings.seed),
      settings.randomPliesMin, settings.randomPliesMax, settings.maxEval, settings.hashMegabytes,
      settings.adjudicatePieces);
  if (settings.evalStats) evalStats.enabled.store(true);
  // A negative first ply turns the random move off, so the line appears only when the option has
  // effect.
  if (settings.randomMoveMin >= 0)
    PrintOut("a random move at ply %d-%d, kept if the position is then within +/- %d\n",
             settings.randomMoveMin, settings.randomMoveMax, settings.randomMoveMaxEval);
  PrintOut("%s", EngineReport(engine).c_str());
  std::fflush(stdout);

  // Made once, outside the loop: a generator built for each game would restart from the seed and
  // repeat the same draws. Game 5 therefore depends on the draws of games 1 to 4, and one more
  // draw anywhere changes the games after it.
  RandomGenerator random(settings.seed);
  SelfPlayTotals totals;
  const Clock::time_point start = Clock::now();
  for (int g = 1; g <= settings.games; ++g) {
    const SelfPlayGame game = PlaySelfPlayGame(settings, random);
    totals.openingsDiscarded += game.openingsDiscarded;
    if (!game.failure.empty()) {
      // The games already played stay in the file; the run cannot go on.
      std::fclose(output);
      PrintOut("%s", game.failure.c_str());
      return CommandFailed();
    }
    // Written before it is counted, so the totals printed below cover only games already handed to
    // the file.
    WriteAnnotatedGame(output, g, label, game.plies, game.recordedStart, game.firstRecordedPly, game.result,
                       game.termination);
    CountGame(game, totals);
    // With 120 games this reports after 50, 100 and 120; the second test covers a last group
    // shorter than 50, and a run of 100 still prints its last line once.
    if (g % kProgressEvery == 0 || g == settings.games) {
      // Games that cannot be kept are not played on.
      if (!FlushOutputFile(output)) {
        std::fclose(output);
        PrintOut("Can't write %s\n", settings.outputFile.c_str());
        return CommandFailed();
      }
      PrintProgress(g, totals, start);
    }
  }
  // Closing can still fail on data held back in the buffer, so the run counts as complete only
  // after this succeeds.
  if (!CloseOutputFile(output)) {
    PrintOut("Can't write %s\n", settings.outputFile.c_str());
    return CommandFailed();
  }
  if (settings.evalStats) PrintEvalStats();
  std::fflush(stdout);
  return 0;
}

}  // namespace korvel
