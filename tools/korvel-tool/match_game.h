#pragma once
// One game of a match: a ballot's three moves, then the two engines in turn until the rules end
// the game or a side fails (a crash, a silence, an illegal or unusable answer loses).
#include <string>
#include <vector>

#include "ballots.h"
#include "board/move.h"
#include "match_engine.h"
#include "play/game_clock.h"

namespace korvel::tool {

struct GameRules {
  std::string goPrefix;  // "go depth 6" or "go 0.1": the start of every go line
  double moveTimeout = 60;
  // Timed(): each side plays on a referee's clock instead, asked with "go clock ...", and a side
  // whose time runs out before its answer comes loses on time.
  TimeControl clock;
  int maxPlies = 400;
  bool useDatabase = true;  // the built-in database judges positions of at most four pieces
};

struct GamePlayer {
  MatchEngine* engine;
  std::string name;
};

// A move on the clock: its time as the referee measured it, and the position it was made in.
struct TimedMove {
  double seconds = 0;
  int pieces = 0;       // both sides' pieces on the board
  bool forced = false;  // the one legal move
};

struct GameOutcome {
  std::vector<Move> moves;  // from the start position, ballot included
  std::string result;       // "1-0" (Black won), "0-1" or "1/2-1/2"
  std::string termination;
  // On a clock: each side's moves' times as the referee measured them, its time left at the end
  // (0 after a flag fall), and the side whose flag fell (-1 for none).
  std::vector<TimedMove> timedMoves[2];
  double timeLeft[2] = {0, 0};
  int flagFallen = -1;
};

GameOutcome PlayMatchGame(const Ballot& ballot, GamePlayer black, GamePlayer white, const GameRules& rules);

}  // namespace korvel::tool
