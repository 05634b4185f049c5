/*
 * Plays a series of games with the engine and writes each one as soon as it is over. RunSelfPlay
 * parses and checks the settings, prepares the engine and opens the output, then loops:
 * PlaySelfPlayGame returns a finished game or a failure text, WriteAnnotatedGame writes the game,
 * and CountGame adds it to the totals that PrintProgress shows. One random generator, seeded once,
 * serves the whole run. The output is written in place, so a run that stops early leaves the file
 * with what was written until then.
 */
#include "commands/selfplay.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "commands/command_options.h"
#include "commands/command_search.h"
#include "commands/console_engine.h"
#include "commands/console_output.h"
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
// Also the interval at which the output is flushed and write errors are noticed.
constexpr int kProgressEvery = 50;

struct SelfPlayTotals {
  int blackWins = 0;
  int draws = 0;
  int whiteWins = 0;
  // Counts the plies with an evaluation, also those before the recorded part of a game, so it is
  // not a subset of recordedPositions.
  long long searchedPositions = 0;
  int openingsDiscarded = 0;
  long long recordedPositions = 0;
  int randomMoves = 0;
};

// False after printing "unknown option"; `valuesUsable` goes false when a value is no number of
// its option's range (the caller then prints the usage line).
bool ParseSelfPlayOptions(const std::vector<std::string>& arguments, SelfPlaySettings& s,
                          bool& valuesUsable) {
  // Only the lower limit differs between options. A bad value is remembered through &= while the
  // parsing goes on.
  auto integer = [&](const std::string& word, int min, int& value) {
    valuesUsable &= ParseIntWord(word, min, INT_MAX, value);
  };
  const std::vector<CommandOption> options = {
      {"--games", 1, [&](const std::string* v) { integer(v[0], 1, s.games); }},
      {"--depth", 1, [&](const std::string* v) { valuesUsable &= ParseDepthWord(v[0], s.depth); }},
      {"--time", 1, [&](const std::string* v) { valuesUsable &= ParseSecondsWord(v[0], s.seconds); }},
      {"--seed", 1, [&](const std::string* v) { valuesUsable &= ParseUnsigned64Word(v[0], s.seed); }},
      {"--random-plies", 2,
       [&](const std::string* v) {
         // Any int is accepted here, because the two values have to be judged together: "-1 4"
         // passes this step and is refused by SettingsUsable.
         integer(v[0], INT_MIN, s.randomPliesMin);
         integer(v[1], INT_MIN, s.randomPliesMax);
       }},
      {"--max-eval", 1, [&](const std::string* v) { integer(v[0], INT_MIN, s.maxEval); }},
      {"--random-move", 2,
       [&](const std::string* v) {
         integer(v[0], INT_MIN, s.randomMoveMin);
         integer(v[1], INT_MIN, s.randomMoveMax);
       }},
      {"--random-move-max-eval", 1,
       [&](const std::string* v) { integer(v[0], INT_MIN, s.randomMoveMaxEval); }},
      {"--hash", 1, [&](const std::string* v) { integer(v[0], 1, s.hashMegabytes); }},
      {"--db", 1, [&](const std::string* v) { s.databasePath = v[0]; }},
      {"--adjudicate", 1, [&](const std::string* v) { integer(v[0], INT_MIN, s.adjudicatePieces); }},
      {"--eval-stats", 0, [&](const std::string*) { s.evalStats = true; }},
  };
  return ParseCommandOptions(arguments, options, [&](const std::string& name) {
    if (!s.outputFile.empty()) return false;  // one output file only
    s.outputFile = name;
    return true;
  });
}

// Checks the limits that involve several values. Equal ends are allowed and give a fixed number,
// as in "--random-plies 6 6". A negative randomMoveMin is accepted too, and RunSelfPlay then
// announces no random move.
bool SettingsUsable(const SelfPlaySettings& s) {
  return !s.outputFile.empty() && s.games >= 1 && s.depth >= 1 && s.randomPliesMin >= 0 &&
         s.randomPliesMax >= s.randomPliesMin && s.randomMoveMax >= s.randomMoveMin;
}

void CountGame(const SelfPlayGame& game, SelfPlayTotals& totals) {
  // rfind with position 0 tests only the beginning of the text. The dash matters: "1-0" starts
  // with "1-", but "1/2-1/2" does not and must reach the draws. Any result that starts with
  // neither "1-" nor "0" is also counted as a draw.
  if (game.result.rfind("1-", 0) == 0)
    ++totals.blackWins;
  else if (game.result.rfind("0", 0) == 0)
    ++totals.whiteWins;
  else
    ++totals.draws;
  for (const PlyRecord& ply : game.plies) totals.searchedPositions += ply.hasEval == 1 ? 1 : 0;
  if (game.randomMoveMade) ++totals.randomMoves;
  // The size is made signed before the subtraction, so the arithmetic stays signed. A game of 60
  // plies recorded from ply 8 adds 52.
  totals.recordedPositions += static_cast<long long>(game.plies.size()) - game.firstRecordedPly;
}

void PrintProgress(int games, const SelfPlayTotals& totals, Clock::time_point start) {
  // The lower bound of a millisecond keeps both rates finite when the first games end at once. 50
  // games in 25 seconds show as 2.0 games/s.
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
  bool valuesUsable = true;
  if (!ParseSelfPlayOptions(arguments, settings, valuesUsable)) {
    return CommandFailed();
  }
  // Tested only after all words are parsed, so one usage line answers any number of bad values.
  if (!valuesUsable || !SettingsUsable(settings)) {
    PrintOut("%s", kUsage);
    return CommandFailed();
  }
  if (!PrepareConsoleEngine(settings.databasePath, settings.hashMegabytes)) {
    return CommandFailed();
  }
  // Opening with "w" empties an existing file at once, so it waits until the settings are accepted
  // and the engine is ready. From here on, every way out must close the stream.
  std::FILE* output = std::fopen(settings.outputFile.c_str(), "w");
  if (!output) {
    PrintOut("Can't write %s\n", settings.outputFile.c_str());
    return CommandFailed();
  }

  char label[64];
  // The label goes into the opening line and into each written game; a time above 0 takes the
  // place of the depth.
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
  // Switched on before the first game, so that its evaluations are counted too.
  if (settings.evalStats) evalStats.enabled.store(true);
  if (settings.randomMoveMin >= 0)
    PrintOut("a random move at ply %d-%d, kept if the position is then within +/- %d\n",
             settings.randomMoveMin, settings.randomMoveMax, settings.randomMoveMaxEval);
  PrintOut("%s", EngineReport(engine).c_str());
  std::fflush(stdout);

  // Seeded outside the loop: a new generator with the same seed in each game would give every game
  // the same first draws.
  RandomGenerator random(settings.seed);
  SelfPlayTotals totals;
  const Clock::time_point start = Clock::now();
  for (int g = 1; g <= settings.games; ++g) {
    const SelfPlayGame game = PlaySelfPlayGame(settings, random);
    totals.openingsDiscarded += game.openingsDiscarded;
    // Such a game is neither written nor counted, so the test must come before both.
    if (!game.failure.empty()) {
      // The games already played stay in the file; the run cannot go on.
      std::fclose(output);
      PrintOut("%s", game.failure.c_str());
      return CommandFailed();
    }
    // Numbered from 1 in playing order. The start position goes with firstRecordedPly: the moves
    // before that ply are left out, so the text has to begin from the board reached there.
    WriteAnnotatedGame(output, g, label, game.plies, game.recordedStart, game.firstRecordedPly, game.result,
                       game.termination);
    // Runs before the progress test, so that the printed totals include the game just written.
    CountGame(game, totals);
    // The last game always reports, even off the interval: a run of 120 games prints after 50, 100
    // and 120, and one of 100 does not print twice at its end.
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
  // Closing can still fail on data not yet written out, so the run counts as successful only after
  // this check.
  if (!CloseOutputFile(output)) {
    PrintOut("Can't write %s\n", settings.outputFile.c_str());
    return CommandFailed();
  }
  // Printed only after the file is closed, so a run that failed shows the error without
  // statistics.
  if (settings.evalStats) PrintEvalStats();
  std::fflush(stdout);
  return 0;
}

}  // namespace korvel
