#pragma once
// The options of korvel-tool match and their reading from the command line.
#include <cstdint>
#include <optional>
#include <string>

#include "play/game_clock.h"
#include "tool_commands.h"

namespace korvel::tool {

// One side of a match: the program's own engine with a nets file (empty: the built-in nets), or
// an outside program that speaks the engine line protocol.
struct MatchSide {
  std::string netsFile;
  std::string command;
  std::string name;  // as written in the progress lines and the PDN tags
  bool book = false;  // the program's own engine plays its book moves (the built-in book)
  int level = 0;      // the program's own engine plays at this level (play/levels.h); 0: in full
};

// A side's level that plays random legal moves (--a-level random).
constexpr int kRandomMoves = -1;

struct MatchOptions {
  MatchSide a, b;
  int openings = 0;  // 0: every playable ballot
  std::optional<std::uint64_t> seed;
  double seconds = 0.1;  // per move, used when depth is 0 and there is no game clock
  int depth = 0;
  TimeControl clock;  // Timed(): each side plays the game on a referee's clock
  int concurrency = 1;
  std::string pdnFile;
  std::string ballotsFile;  // empty: the built-in copy of resources/three_move_ballots.txt
  int maxPlies = 400;  // at least 3: the ballot alone has three
  int hashMegabytes = 16;
  double moveTimeout = 0;  // 0: 10 x the move time + 5 s, or 60 s per move at a depth; unused on a clock
};

// Reads the options after the command word. False with `error` set on anything unusable.
bool ParseMatchOptions(const Args& args, MatchOptions& options, std::string& error);

// How long a side may take for one move before it counts as silent.
double MoveTimeoutSeconds(const MatchOptions& options);

extern const char* const kMatchUsage;

}  // namespace korvel::tool
