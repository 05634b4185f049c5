/*
 * Adds up how an engine spent its time over a match and formats the totals as two report lines.
 * Add takes one finished game and the colour the engine had in it. Only sums and extremes are
 * kept; the means are worked out when a line is made, with 0 where there is nothing to divide by.
 * Nothing here locks, so callers sharing an object must do so.
 */
#include "match_clock_use.h"

#include <algorithm>
#include <cstdio>

namespace korvel::tool {

void ClockUse::Add(const GameOutcome& game, int side) {
  for (const TimedMove& move : game.timedMoves[side]) {
    ++moves;
    seconds += move.seconds;
    longest = std::max(longest, move.seconds);
    // The order matters: forced moves first, then the smaller limit. Unforced, 11 pieces are the
    // ending, 12 to 19 the middle game, 20 the opening.
    const ClockPhase at = move.forced                         ? kForcedMoves
                          : move.pieces <= kEndingPieces      ? kEndingPhase
                          : move.pieces <= kMiddleGamePieces  ? kMiddlePhase
                                                              : kOpeningPhase;
    ++phase[at].moves;
    phase[at].seconds += move.seconds;
  }
  const double left = game.timeLeft[side];
  // The first game sets the minimum, which would otherwise stay at its initial 0; `games` must
  // therefore be raised afterwards.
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

std::string ClockPhaseLine(const std::string& name, const ClockUse& use) {
  // In the order of ClockPhase, whose values index it.
  static const char* const kNames[kClockPhases] = {"opening", "middle game", "ending", "forced"};
  std::string text = "clock " + name + " by phase :";
  for (int at = 0; at < kClockPhases; ++at) {
    const ClockUse::Share& share = use.phase[at];
    char part[96];
    std::snprintf(part, sizeof part, "%s %s %d moves mean %.3f s", at == 0 ? "" : ",", kNames[at], share.moves,
                  share.moves > 0 ? share.seconds / share.moves : 0.0);
    text += part;
  }
  return text;
}

}  // namespace korvel::tool
