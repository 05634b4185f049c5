#pragma once
// How one engine of a match used its clock: its moves' times as the referee measured them and
// the time it had left when each game ended. The match prints one line of it per engine.
#include <string>

#include "match_game.h"

namespace korvel::tool {

// The phases a move's time is told by: the engine spends more in the middle game than in the
// opening and the ending, and little on a forced move (counted apart, whatever the phase).
enum ClockPhase { kOpeningPhase, kMiddlePhase, kEndingPhase, kForcedMoves, kClockPhases };
constexpr int kMiddleGamePieces = 19;  // at most this many pieces: the opening is over
constexpr int kEndingPieces = 11;      // at most this many: the ending

struct ClockUse {
  struct Share {
    int moves = 0;
    double seconds = 0;
  };
  Share phase[kClockPhases];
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

// "clock NAME by phase : opening 12 moves mean 0.210 s, middle game 30 moves mean 0.612 s,
// ending 8 moves mean 0.301 s, forced 4 moves mean 0.020 s"
std::string ClockPhaseLine(const std::string& name, const ClockUse& use);

}  // namespace korvel::tool
