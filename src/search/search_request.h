#pragma once
// What one search is asked to do, whole: the game it searches in (its start position and the
// moves since, hence the root and the key history that repetitions are seen against), its limits,
// its mode, the book and the threads. Everything a search reads about itself comes from here;
// the engine holds only what lives as long as the program (table, nets, book, database, threads).
#include <cstdint>
#include <vector>

#include "board/board.h"
#include "board/move.h"

namespace korvel {

enum class SearchMode : std::uint8_t {
  kPlay,     // find a move to play, within the limits
  kAnalyse,  // search the position until stopped; a forced move is searched deep too
  kMoveNow,  // not a search: the running search with the request's id answers at once
};

// What earlier searches learnt that this one starts without.
enum class SearchMemory : std::uint8_t {
  kKeep,             // the table and the move-ordering histories carry over
  kForgetHistories,  // the histories start empty
  kForgetAll,        // a new game: the table emptied and its age 0, the histories empty
};

// The limits of one search. The game clock of a timed game (each side's time left and the
// increment) belongs here too once games are played on a clock: the search turns it into its
// time for the move.
struct SearchLimits {
  int depth = 64;              // plies, 1 to 64
  float seconds = 2.0f;        // per move; kNoTimeLimit for the depth alone
  std::uint64_t nodes = 0;     // the main thread's nodes at most; 0 for no node limit
  int threads = 0;             // 1 to 64; 0 keeps the engine's count
};

struct SearchRequest {
  std::uint64_t id = 0;
  Board start{};             // the game's start position
  std::vector<Move> moves;   // the moves played since, each legal in its position
  SearchLimits limits;
  SearchMode mode = SearchMode::kPlay;
  SearchMemory memory = SearchMemory::kKeep;
  // False: searched even where the opening book knows a move, which it would play unsearched
  // with no evaluation (a game analysis wants the evaluation).
  bool book = true;
};

}  // namespace korvel
