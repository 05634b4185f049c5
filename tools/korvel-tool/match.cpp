// korvel-tool match: two engines play the three-move ballots against each other, each ballot
// twice with the colours reversed. Prints a line per game and a last summary line from A's
// point of view; writes the games as PDN in game order.
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "ballots.h"
#include "endgame/builtin_db.h"
#include "game_records/transcript.h"
#include "game_records/legal_move_text.h"
#include "match_clock_use.h"
#include "match_engine.h"
#include "match_game.h"
#include "match_options.h"
#include "match_pdn.h"
#include "match_stats.h"
#include "tool_commands.h"

namespace korvel::tool {
namespace {

// Gives the name a side has when the user sets none. A command is named by its program alone, so
// "/opt/x/eng --fast" becomes "eng", or by its whole text when it can't be split into words.
// Otherwise the nets file and the level make the name: "b.knn level 5", or just "b.knn" at level
// 0.
std::string DefaultName(const MatchSide& side) {
  if (!side.command.empty()) {
    std::vector<std::string> words;
    if (SplitCommandLine(side.command, words) && !words.empty())
      return std::filesystem::path(words[0]).filename().string();
    return side.command;
  }
  const std::string level = side.level == kRandomMoves ? "random moves"
                            : side.level > 0           ? "level " + std::to_string(side.level)
                                                       : "";
  if (!side.netsFile.empty())
    return std::filesystem::path(side.netsFile).filename().string() + (level.empty() ? "" : " " + level);
  return level.empty() ? "built-in nets" : level;
}

// A name given by the user is kept as it is. The suffix comes only when both names were left empty
// and both defaults agree, as in "built-in nets (A)" against "built-in nets (B)".
void NameSides(MatchOptions& options) {
  // Worked out before either name is filled in, since the test needs both of them still empty.
  const bool sameDefault =
      options.a.name.empty() && options.b.name.empty() && DefaultName(options.a) == DefaultName(options.b);
  if (options.a.name.empty()) options.a.name = DefaultName(options.a) + (sameDefault ? " (A)" : "");
  if (options.b.name.empty()) options.b.name = DefaultName(options.b) + (sameDefault ? " (B)" : "");
}

// Starts one side's engine and asks it for a move from the start position, so that an engine
// that cannot run at all stops the match before any game instead of losing every one.
bool CheckEngineStarts(const EngineLaunch& launch, const std::string& label, double timeout) {
  // This process serves the check alone: the destructor stops it on every return, and the workers
  // start their own.
  MatchEngine engine(launch);
  std::string error;
  if (!engine.Start(error)) {
    std::printf("engine %s cannot start: %s\n", label.c_str(), error.c_str());
    return false;
  }
  const EngineAnswer answer = engine.Ask(std::string("go depth 1 ") + kStartPositionFen, timeout);
  Board start;
  SetStartPosition(start);
  Move move;
  std::string why;
  // A move counts only if it is legal in the start position. FindLegalMove leaves in `why` the
  // reason for refusing it, which goes into the message below.
  if (answer.kind == EngineAnswer::Kind::kMove && FindLegalMove(start, answer.move, move, why)) return true;
  const std::string problem =
      answer.kind == EngineAnswer::Kind::kFailed ? answer.failure
      : answer.kind == EngineAnswer::Kind::kNoMove
          ? "it found no move in the start position"
          : "it played the " + why + " " + answer.move.substr(0, 40) + " in the start position";
  std::printf("engine %s cannot start: %s\n", label.c_str(), problem.c_str());
  return false;
}

// The games in play and done, their tally, and the PDN written in game order as the games
// before each one are finished. Shared by the worker threads under one lock.
class MatchRun {
 public:
  // Keeps references to the options and the ballots, so both must outlive the run. A null `pdn`
  // means that no games are written. `games_` gets its full size here, two places per ballot, and
  // is never resized, so workers may read its size without the lock.
  MatchRun(const MatchOptions& options, const std::vector<Ballot>& ballots, std::FILE* pdn)
      : options_(options), ballots_(ballots), pdn_(pdn), games_(2 * ballots.size()) {
    char event[96];
    if (options.clock.Timed())
      std::snprintf(event, sizeof event, "korvel-tool match, %s s game clock", options.clock.Text().c_str());
    else if (options.depth > 0)
      std::snprintf(event, sizeof event, "korvel-tool match, depth %d", options.depth);
    else
      std::snprintf(event, sizeof event, "korvel-tool match, %g s per move", options.seconds);
    event_ = event;
  }

  // The body of one thread. Its two engines are its own and stay with it from game to game;
  // PlayMatchGame starts a process when none is running, so one lost in a game is replaced at the
  // next.
  void Worker(const EngineLaunch& launchA, const EngineLaunch& launchB, const GameRules& rules) {
    MatchEngine a(launchA), b(launchB);
    // The atomic increment hands each index to one worker only. Every worker ends by drawing an
    // index past the end, which does no harm.
    for (std::size_t index; (index = next_++) < games_.size();) {
      MatchGameRecord game;
      game.round = static_cast<int>(index) + 1;
      // Consecutive games share a ballot: 0 and 1 play the first, 6 and 7 the fourth.
      game.ballot = &ballots_[index / 2];
      // Even games give A the black pieces, odd games give them to B.
      const bool aBlack = index % 2 == 0;
      GamePlayer black{aBlack ? &a : &b, aBlack ? options_.a.name : options_.b.name};
      GamePlayer white{aBlack ? &b : &a, aBlack ? options_.b.name : options_.a.name};
      game.blackName = black.name;
      game.whiteName = white.name;
      if (options_.clock.Timed()) game.timeControl = options_.clock.Text();
      game.outcome = PlayMatchGame(*game.ballot, black, white, rules);
      Finish(index, aBlack, std::move(game));
    }
  }

  // These read without the lock, so they are for use after the workers have been joined.
  const MatchTally& tally() const { return tally_; }
  const ClockUse& clockUse(int engine) const { return clockUse_[engine]; }
  bool pdnFailed() const { return pdnFailed_; }

 private:
  // Takes in one finished game: tally, clock use, printed line and PDN change together under the
  // lock, so the score on each line includes exactly the games reported so far.
  void Finish(std::size_t index, bool aBlack, MatchGameRecord game) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Refers into `game`, so it must not be used after the record is moved into `games_` below.
    const std::string& result = game.outcome.result;
    const bool draw = result == "1/2-1/2";
    // "1-0" is a win for Black here. With A as White, "0-1" makes both sides of the comparison
    // false, so they are equal and A has won.
    const bool aWon = !draw && (result == "1-0") == aBlack;
    (draw ? tally_.draws : aWon ? tally_.wins : tally_.losses)++;
    std::string left;
    if (options_.clock.Timed()) {
      // Engine A plays Black in the even games.
      for (const int side : {kBlack, kWhite}) clockUse_[(side == kBlack) == aBlack ? 0 : 1].Add(game.outcome, side);
      char text[64];
      std::snprintf(text, sizeof text, "  left %.1f/%.1f s", game.outcome.timeLeft[kBlack],
                    game.outcome.timeLeft[kWhite]);
      left = text;
    }
    // Lines appear as games finish, so their numbers can be out of order when several are in play.
    // The score counts a draw as half: 3 wins, 2 draws and 1 loss print as 4.0/6 (+3 =2 -1).
    std::printf("game %zu/%zu  ACF %d (%s)  Black %s  %s  %s%s  |  %s %.1f/%d (+%d =%d -%d)\n", index + 1,
                games_.size(), game.ballot->number, game.ballot->text.c_str(), game.blackName.c_str(),
                result.c_str(), game.outcome.termination.c_str(), left.c_str(), options_.a.name.c_str(),
                tally_.wins + 0.5 * tally_.draws, tally_.Games(), tally_.wins, tally_.draws, tally_.losses);
    std::fflush(stdout);
    games_[index] = std::move(game);
    // Stops at the first game still unfinished. If game 2 ends before 0 and 1, nothing is written;
    // the end of 0 then writes only 0, and the end of 1 writes both 1 and 2.
    for (; written_ < games_.size() && games_[written_]; ++written_) {
      if (pdn_) WriteMatchGame(pdn_, event_, *games_[written_]);
      games_[written_].reset();  // written: only its place is kept
    }
    // Flushing after every game shows a write error early and keeps the games written so far in
    // the file if a signal ends the match. The flag is never cleared.
    if (pdn_ && (std::fflush(pdn_) != 0 || std::ferror(pdn_))) pdnFailed_ = true;
  }

  const MatchOptions& options_;
  const std::vector<Ballot>& ballots_;
  std::FILE* pdn_;
  std::string event_;
  std::mutex mutex_;
  // Atomic because workers advance it without taking `mutex_`.
  std::atomic<std::size_t> next_{0};
  std::vector<std::optional<MatchGameRecord>> games_;
  // Index of the first game not yet written; the places before it have been emptied.
  std::size_t written_ = 0;
  MatchTally tally_;
  ClockUse clockUse_[2];  // engine A's, engine B's
  bool pdnFailed_ = false;
};

// The folders go first, because no destructor runs once the signal ends the process. The default
// action must be back before the raise, or this handler would be called again; the parent then
// sees a death by the original signal.
extern "C" void EndAtSignal(int signalNumber) {
  RemoveEngineFoldersAtSignal();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

int Refuse(const std::string& error) {
  std::printf("match: %s\n", error.c_str());
  return 1;
}

}  // namespace

// Returns 1 when the match can't be set up or the PDN is incomplete, otherwise 0 whatever the
// score.
int RunMatch(const Args& args) {
  MatchOptions options;
  std::string error;
  if (!ParseMatchOptions(args, options, error)) {
    std::printf("match: %s\n%s", error.c_str(), kMatchUsage);
    return 1;
  }
  std::vector<Ballot> ballots;
  if (!LoadBallots(options.ballotsFile, ballots, error)) return Refuse(error);
  if (options.openings > static_cast<int>(ballots.size()))
    return Refuse("--openings " + std::to_string(options.openings) + " is more than the " +
                  std::to_string(ballots.size()) + " playable ballots");
  const std::vector<Ballot> chosen = ChooseBallots(ballots, options.openings, options.seed);
  NameSides(options);

  // The engines hold references to these, so they must outlive every worker. Prepare can briefly
  // change the working folder of the whole process and therefore has to run before any thread
  // starts.
  EngineLaunch launchA, launchB;
  if (!launchA.Prepare(options.a, options.hashMegabytes, error) ||
      !launchB.Prepare(options.b, options.hashMegabytes, error))
    return Refuse(error);
  // A write to an engine that has just died must fail with an error, not end this process.
  signal(SIGPIPE, SIG_IGN);
  for (const int ending : {SIGINT, SIGTERM, SIGHUP}) signal(ending, EndAtSignal);
  const double moveTimeout = MoveTimeoutSeconds(options);
  if (!CheckEngineStarts(launchA, "A", moveTimeout) || !CheckEngineStarts(launchB, "B", moveTimeout))
    return 1;

  EndgameDb database;
  LoadBuiltinDb(database);
  if (!database.loaded) std::printf("the built-in database did not load: no adjudication by it\n");
  // Shared by all workers, which only read it.
  GameRules rules;
  rules.clock = options.clock;
  char prefix[48];
  // Without a trailing space, as the position text added to it begins with one. Games on a clock
  // build their own go line instead.
  if (options.depth > 0)
    std::snprintf(prefix, sizeof prefix, "go depth %d", options.depth);
  else
    std::snprintf(prefix, sizeof prefix, "go %.6g", options.seconds);
  rules.goPrefix = prefix;
  rules.moveTimeout = moveTimeout;
  rules.maxPlies = options.maxPlies;
  rules.useDatabase = database.loaded;

  // Opening the file empties it, so this waits until both engines have proved that they start.
  std::FILE* pdn = nullptr;
  // Close-on-exec, so that no engine process started later holds the file open.
  if (!options.pdnFile.empty() && !(pdn = std::fopen(options.pdnFile.c_str(), "we")))
    return Refuse("Can't write " + options.pdnFile);
  // `prefix + 3` skips "go ", so "go 0.5" is shown as "0.5 s per move".
  const std::string pace = options.clock.Timed() ? options.clock.Text() + " s a game"
                           : options.depth > 0    ? "depth " + std::to_string(options.depth) + " per move"
                                                  : std::string(prefix + 3) + " s per move";
  std::printf("match: A = %s, B = %s, %zu openings, %zu games, %s, %d at a time\n",
              options.a.name.c_str(), options.b.name.c_str(), chosen.size(), 2 * chosen.size(), pace.c_str(),
              options.concurrency);
  std::fflush(stdout);

  MatchRun run(options, chosen, pdn);
  // No more workers than games: 3 openings at a concurrency of 8 give 6.
  const int workers = std::min<int>(options.concurrency, static_cast<int>(2 * chosen.size()));
  std::vector<std::thread> threads;
  for (int i = 0; i < workers; ++i) threads.emplace_back([&] { run.Worker(launchA, launchB, rules); });
  for (std::thread& thread : threads) thread.join();

  int status = 0;
  // fclose comes first in the test so that the file is closed even if an earlier write failed; it
  // can also report an error of its own.
  if (pdn && (std::fclose(pdn) != 0 || run.pdnFailed())) {
    std::printf("match: Can't write %s completely\n", options.pdnFile.c_str());
    status = 1;
  }
  if (options.clock.Timed()) {
    for (const int engine : {0, 1})
      std::printf("%s\n", ClockPhaseLine(engine == 0 ? options.a.name : options.b.name, run.clockUse(engine)).c_str());
    for (const int engine : {0, 1})
      std::printf("%s\n", ClockUseLine(engine == 0 ? options.a.name : options.b.name, run.clockUse(engine)).c_str());
  }
  std::printf("%s\n", SummaryLine(run.tally()).c_str());
  return status;
}

}  // namespace korvel::tool
