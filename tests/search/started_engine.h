#pragma once
// Test support for the search tests: the program's one engine, started once for them with a
// small table and the book off, and whether a move is legal in a position.
#include "board/movegen.h"
#include "search/engine.h"

namespace korvel::testing {

inline Engine& StartedEngine() {
  static const bool started = [] {
    StartEngine(engine);
    engine.settings.UseBook = 0;
    engine.table.Resize(16);
    return true;
  }();
  (void)started;
  return engine;
}

inline bool IsLegalIn(const Board& board, Move move) {
  MoveList moves;
  GenerateMoves(board, moves);
  for (int i = 0; i < moves.count; ++i)
    if (moves.moves[i] == move) return true;
  return false;
}

}  // namespace korvel::testing
