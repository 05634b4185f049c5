#pragma once
// How one engine of a match used its clock: its moves' times as the referee measured them and
// the time it had left when each game ended. The match prints one line of it per engine.
#include <string>

#include "match_game.h"

namespace korvel::tool {

struct ClockUse {
  int games = 0;
  int moves = 0;
  double seconds = 0;  // all its moves together
  double longest = 0;
  double leftTotal = 0;  // time left at the ends of its games, summed
  double leastLeft = 0;  // the least time left at the end of a game
  int flagFalls = 0;

  // Adds `side`'s part of a finished game.
  void Add(const GameOutcome& game, int side);
};

// "clock NAME : moves M mean 0.512 s longest 3.210 s left at the end mean 21.3 s least 4.1 s
// flag falls 0"
std::string ClockUseLine(const std::string& name, const ClockUse& use);

}  // namespace korvel::tool
