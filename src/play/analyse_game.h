#pragma once
// Analysing a played game over any search: the game is replayed through a game session, every
// position of it is searched once, each move gets the evaluation of the position it led to, and
// a move that loses more than a threshold against the search's own choice is marked as a
// mistake, with that choice given. The console's annotate command runs it with the engine on its
// own thread; the window runs it through the search service on a worker thread.
#include <atomic>
#include <functional>
#include <span>
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "game_records/annotated_game.h"
#include "game_records/game_analysis.h"
#include "game_records/game_record.h"

namespace korvel {

enum class AnnotationOutcome {
  kDone,
  kCancelled,   // the cancel flag was set; the moves done so far are kept
  kEngineBusy,  // the search could not run
};

// Reported before each search: positions searched so far and in all (the game's moves + 1).
using AnnotationProgress = std::function<void(int done, int total)>;

// One search of `position`, reached from `start` by `moves` (the search's repetition history
// comes from them); it fills `result` (move, Black's-view evaluation, depth) and returns true, or
// false when it could not run.
using PositionSearch = std::function<bool(const Board& start, std::span<const Move> moves, const Board& position,
                                          PlyRecord& result)>;

// Each position of the game (all its recorded moves, whatever its current ply) searched once in
// order, the start position first; a position without a move is not searched (its side has
// lost). A record whose moves stop being legal is analysed up to its last legal move. kEngineBusy
// when `search` returned false.
AnnotationOutcome AnnotateGameWith(const GameRecord& game, int mistakeThreshold, const PositionSearch& search,
                                   const AnnotationProgress& progress, const std::atomic<bool>* cancel,
                                   std::vector<AnnotatedMove>& moves);

}  // namespace korvel
