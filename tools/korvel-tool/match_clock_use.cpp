#include "match_clock_use.h"

#include <algorithm>
#include <cstdio>

namespace korvel::tool {

void ClockUse::Add(const GameOutcome& game, int side) {
  for (const double move : game.moveSeconds[side]) {
    ++moves;
    seconds += move;
    longest = std::max(longest, move);
  }
  const double left = game.timeLeft[side];
  leastLeft = games == 0 ? left : std::min(leastLeft, left);
  leftTotal += left;
  ++games;
  if (game.flagFallen == side) ++flagFalls;
}

std::string ClockUseLine(const std::string& name, const ClockUse& use) {
  char text[256];
  std::snprintf(text, sizeof text,
                "clock %s : moves %d mean %.3f s longest %.3f s left at the end mean %.1f s least %.1f s flag falls %d",
                name.c_str(), use.moves, use.moves > 0 ? use.seconds / use.moves : 0.0, use.longest,
                use.games > 0 ? use.leftTotal / use.games : 0.0, use.leastLeft, use.flagFalls);
  return text;
}

}  // namespace korvel::tool
