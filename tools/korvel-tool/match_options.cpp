/*
 * Turns the words after the match command into a checked MatchOptions and works out how long one
 * move may take. An OptionReader holds one rule per option and is bound to the fields it fills, so
 * an option that isn't given keeps its default from the header. Once reading succeeds,
 * combinations that contradict each other are turned down with a message in error. The fields are
 * filled before those checks, so after a false return options may be partly changed.
 */
#include "match_options.h"

#include "commands/option_reader.h"
#include "play/levels.h"

namespace korvel::tool {
namespace {

// Zero can't be entered here: numbers start at 1 and "random" gives -1, so level 0 keeps its
// meaning of full strength.
bool ReadLevel(const std::string& word, int& level) {
  if (word == "random") {
    level = kRandomMoves;
    return true;
  }
  return ParseIntWord(word, 1, LevelCount(), level);
}

}  // namespace

const char* const kMatchUsage =
    "usage: korvel-tool match [--a-nets FILE | --a-cmd CMD] [--b-nets FILE | --b-cmd CMD]\n"
    "         [--openings N] [--seed S] [--time T | --depth D | --tc BASE+INC] [--concurrency K] [--pdn FILE]\n"
    "         [--ballots FILE] [--max-plies N] [--hash MB] [--move-timeout S] [--a-name NAME] [--b-name "
    "NAME]\n"
    "         [--a-book on|off] [--b-book on|off] [--a-level L] [--b-level L]\n";

bool ParseMatchOptions(const Args& args, MatchOptions& options, std::string& error) {
  // The seed is read into a plain integer and copied only if given, so an absent --seed leaves the
  // optional empty, distinct from --seed 0.
  std::uint64_t seed = 0;
  const std::string levelWord = "a level 1 to " + std::to_string(LevelCount()) + " or random";
  OptionReader reader;
  reader.Text("--a-nets", options.a.netsFile)
      .Text("--b-nets", options.b.netsFile)
      .Text("--a-cmd", options.a.command)
      .Text("--b-cmd", options.b.command)
      .OnOff("--a-book", options.a.book)
      .OnOff("--b-book", options.b.book)
      .Custom("--a-level", 1, levelWord, [&](const std::string* v) { return ReadLevel(v[0], options.a.level); })
      .Custom("--b-level", 1, levelWord, [&](const std::string* v) { return ReadLevel(v[0], options.b.level); })
      .Text("--a-name", options.a.name, true)
      .Text("--b-name", options.b.name, true)
      .Integer("--openings", options.openings, 1, 100000)
      .Unsigned64("--seed", seed)
      .Seconds("--time", options.seconds, 3600)
      .Depth("--depth", options.depth)
      .Custom("--tc", 1, "a game time BASE+INC in seconds, such as 60+1",
              [&](const std::string* v) { return ParseTimeControl(v[0], options.clock); })
      .Integer("--concurrency", options.concurrency, 1, 64)
      .Text("--pdn", options.pdnFile)
      .Text("--ballots", options.ballotsFile)
      .Integer("--max-plies", options.maxPlies, 3, 2000)
      .Integer("--hash", options.hashMegabytes, 1, 65536)
      .Seconds("--move-timeout", options.moveTimeout, 86400);
  if (!reader.Read(args)) {
    error = reader.problem();
    return false;
  }
  if (reader.Given("--seed")) options.seed = seed;
  // The value of seconds can't show whether --time was given, as it starts at 0.1; depth starts at
  // 0, so a positive value is enough.
  const bool timeGiven = reader.Given("--time");
  if (timeGiven && options.depth > 0) {
    error = "give either --time or --depth, not both";
    return false;
  }
  if (options.clock.Timed() && (timeGiven || options.depth > 0)) {
    error = "give either --tc or a time or depth per move, not both";
    return false;
  }
  for (const MatchSide* side : {&options.a, &options.b}) {
    // Compared with 0 rather than tested for above 0, so that random, which is -1, is refused
    // beside a command too.
    if (side->level != 0 && !side->command.empty()) {
      error = std::string("--") + (side == &options.a ? "a" : "b") + "-level is for the program's own engine, not --" +
              (side == &options.a ? "a" : "b") + "-cmd";
      return false;
    }
    if (side->book && !side->command.empty()) {
      error = std::string("--") + (side == &options.a ? "a" : "b") + "-book is for the program's own engine, not --" +
              (side == &options.a ? "a" : "b") + "-cmd";
      return false;
    }
    if (!side->netsFile.empty() && !side->command.empty()) {
      error = std::string("give either --") + (side == &options.a ? "a" : "b") + "-nets or --" +
              (side == &options.a ? "a" : "b") + "-cmd, not both";
      return false;
    }
  }
  return true;
}

double MoveTimeoutSeconds(const MatchOptions& options) {
  if (options.moveTimeout > 0) return options.moveTimeout;
  // Depth is tested first because seconds keeps its 0.1 default beside --depth and would allow
  // only 10 x 0.1 + 5 = 6 s.
  return options.depth > 0 ? 60.0 : 10 * options.seconds + 5;
}

}  // namespace korvel::tool
