#pragma once
// One running search as its threads see it: made from the request before the search starts and
// only read while it runs. The main thread's own time-control state (the root's unrest) lives in
// its thread state; the engine is never written by a search except through its shared table.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/board.h"
#include "search/search_report.h"
#include "search/search_request.h"

namespace korvel {

struct EngineSettings;

struct SearchContext {
  Board root{};                         // the position searched: the start after the moves
  std::vector<std::uint64_t> gameKeys;  // the key of every game position before the root, in order
  // The request's limits, with a running game clock turned into the time for this move.
  SearchLimits limits;
  double longestSeconds = 0;  // no move takes longer, whatever the root's unrest
  SearchStyle style;
  bool analyse = false;  // a forced move is searched deep too
  bool book = true;      // the opening book may answer without a search
  int threads = 1;       // the main thread and its helpers
  int lines = 1;         // 1 to kMaxSearchLines
  std::vector<Move> excluded;  // root moves left out, at most kMaxMoves of them
  // Where progress and the final report go; empty when nobody listens.
  std::function<void(const SearchReport&)> reports;

  bool Timed() const;
};

// The context of `request` under the program's settings: their thread count for a request that
// keeps the engine's, and their book switch (UseBook, off in the console commands) over the
// request's own, off too for more than one line. False, with `error` saying why, when the game
// is too long for the key history or one of its moves is not legal in its position.
bool MakeSearchContext(const SearchRequest& request, const EngineSettings& settings, SearchContext& context,
                       std::string& error);

}  // namespace korvel
