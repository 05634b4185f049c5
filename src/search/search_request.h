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

// A game clock as the side to move reads it when the search starts. The search turns it into its
// own time for the move (search/time_allotment.h): more in the middle game and when the root is
// unsettled, little on a forced move, and never all of what is left.
struct GameTime {
  double ownSeconds = 0;       // the side to move's time left; 0: no game clock
  double opponentSeconds = 0;  // the other side's time left (0 when not known)
  double incrementSeconds = 0; // added to a side's clock after each of its moves
  int movesToGo = 0;           // moves until the clock is next filled up; 0: the rest of the game

  bool Running() const { return ownSeconds > 0; }
};

// The limits of one search. A game clock, when it runs, takes the place of the time per move.
struct SearchLimits {
  int depth = 64;              // plies, 1 to 64
  float seconds = 2.0f;        // per move; kNoTimeLimit for the depth alone
  std::uint64_t nodes = 0;     // the main thread's nodes at most; 0 for no node limit
  int threads = 0;             // 1 to 64; 0 keeps the engine's count
  GameTime game;
};

// A search may be asked for the best few moves rather than the best one: each is a line with
// its own score, depth and variation.
constexpr int kMaxSearchLines = 5;

// How a level of play searches weaker than the full engine; the defaults are the full engine.
// Each is a way people misjudge a position: a look at captures that stops early, a judgement a
// little off, a choice among moves that look about as good, now and then a careless move. All of
// it is drawn from the seed, the game and the position, so the same seed plays the same game.
constexpr int kFullCaptureLook = 1000;  // more plies of captures than any position holds

struct SearchStyle {
  int captureLook = kFullCaptureLook;  // plies of captures resolved at the horizon
  int noise = 0;             // the evaluation of each position is off by up to this much
  int choiceMargin = 0;      // moves within this of the best may be played instead of it ...
  int choiceSpread = 1;      // ... each weighted by exp((score - best) / spread)
  int carelessPerMille = 0;  // moves in a thousand searched one ply deep, without a look at replies
  std::uint64_t seed = 0;

  bool Weakened() const {
    return captureLook < kFullCaptureLook || noise != 0 || choiceMargin != 0 || carelessPerMille != 0;
  }
};

struct SearchRequest {
  std::uint64_t id = 0;
  Board start{};             // the game's start position
  std::vector<Move> moves;   // the moves played since, each legal in its position
  SearchLimits limits;
  SearchStyle style;
  SearchMode mode = SearchMode::kPlay;
  SearchMemory memory = SearchMemory::kKeep;
  // False: searched even where the opening book knows a move, which it would play unsearched
  // with no evaluation (a game analysis wants the evaluation).
  bool book = true;
  // The best this many moves, 1 to kMaxSearchLines, each searched as the best of the root moves
  // that the better lines have not taken. More than one line searches even where the book knows
  // a move: a book move has no score to rank it by.
  int lines = 1;
  // Root moves the search leaves out: it answers the best of the others (none when it leaves
  // out every move).
  std::vector<Move> excluded;
};

}  // namespace korvel
