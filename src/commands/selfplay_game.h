#pragma once
// One selfplay game: a random opening accepted only when a search finds it balanced, then both
// sides played by the search, with an optional random move later on, until a rule ends it.
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "commands/random_generator.h"
#include "game_records/annotated_game.h"
#include "play/game_session.h"

namespace korvel {

struct SelfPlaySettings {
  std::string outputFile;
  int games = 1000;
  int depth = 10;
  double seconds = 0;  // above 0 replaces the depth
  std::uint64_t seed = 1;
  int randomPliesMin = 4;
  int randomPliesMax = 6;
  int maxEval = 100;
  int randomMoveMin = -1;  // no random move while negative
  int randomMoveMax = -1;
  int randomMoveMaxEval = 300;
  int hashMegabytes = 32;
  std::string databasePath;
  int adjudicatePieces = 4;
  bool evalStats = false;
};

struct SelfPlayGame {
  std::vector<PlyRecord> plies;  // every ply from the standard start, opening plies included
  Board recordedStart{};         // the position before plies[firstRecordedPly]
  int firstRecordedPly = 0;
  std::string result;  // "1-0", "0-1" or "1/2-1/2"
  std::string termination;
  bool randomMoveMade = false;
  int openingsDiscarded = 0;
  // Set when no opening could be accepted (the game was not played): why, as a message line.
  std::string failure;
};

// Consecutive discarded openings after which a game gives up: an opening window that nothing
// can enter would otherwise keep the run searching for ever.
constexpr int kMaxOpeningAttempts = 1000;

// The rules a selfplay game ends by: a third repetition, 80 quiet plies, the 400 ply limit, and
// the active database's verdict once at most settings.adjudicatePieces pieces are left.
SessionRules SelfPlayRules(const SelfPlaySettings& settings);

// Plays one game with the engine prepared for a console run, drawing from `random` in the order
// that makes a seeded run repeat: per opening attempt one ranged draw and one raw draw per ply,
// after acceptance one ranged draw for the random-move ply (when that is on), and one raw draw
// per random-move try.
SelfPlayGame PlaySelfPlayGame(const SelfPlaySettings& settings, RandomGenerator& random);

}  // namespace korvel
