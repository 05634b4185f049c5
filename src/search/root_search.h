#pragma once
// The one way to ask the engine for a move: book, then iterative deepening two plies at a time
// with aspiration windows and helper threads, under the engine's depth and time limits.
#include "board/board.h"
#include "board/move.h"
#include "search/search_state.h"

namespace korvel {

struct RootResult {
  Move move = kNoMove;
  int score = 0;  // from the root side to move's point of view
};

// The engine's game record must describe rootBoard: the root is rebuilt from it.
RootResult SearchRoot(const Board& rootBoard, SearchThreadState& state);

}  // namespace korvel
