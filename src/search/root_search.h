#pragma once
// The search of one root: book, then iterative deepening two plies at a time with aspiration
// windows and helper threads, under the limits of its context. Callers reach it through the
// search service, which makes the context from a request.
#include "board/board.h"
#include "board/move.h"
#include "search/search_state.h"

namespace korvel {

struct RootResult {
  Move move = kNoMove;
  int score = 0;  // from the root side to move's point of view
  bool fromBook = false;  // the opening book's move, played unsearched
};

struct SearchContext;

// Searches search.root on `state` (the engine's main state, which then runs the helpers).
RootResult SearchRoot(const SearchContext& search, SearchThreadState& state);

}  // namespace korvel
