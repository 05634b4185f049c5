/*
 * Builds a thread's search state and clears it between root searches. Creation yields a complete
 * state or null; the reset leaves the histories, keys and evaluation buffers alone. What a search
 * sets for itself, such as its start time, excluded moves or line count, has to be written after
 * the reset.
 */
#include "search/search_state.h"

#include <new>

#include "search/engine.h"

namespace korvel {

std::unique_ptr<SearchThreadState> CreateSearchThreadState(Engine& engine, int accumulatorWidth) {
  // The empty parentheses zero members without an initialiser, such as `keys`.
  std::unique_ptr<SearchThreadState> state(new (std::nothrow) SearchThreadState());
  if (!state) return nullptr;
  state->engine = &engine;
  if (!AllocateEvalThreadData(state->eval, engine.nets, &engine.database, accumulatorWidth, kPlyEntries))
    return nullptr;
  for (int ply = 0; ply < kPlyEntries; ++ply) {
    PlyEntry& entry = state->ply[ply];
    entry.moves.count = 0;
    entry.moves.captureCount = 0;
    LinkNetStackEntry(entry.net, state->eval, ply, entry.board, ply > 0 ? &state->ply[ply - 1].net : nullptr);
  }
  ClearHistory(state->history);
  return state;
}

void ResetForRootSearch(SearchThreadState& state) {
  state.result = SearchResult{};
  state.eval.databaseHits = 0;  // the search's count of database answers, shown as "db"
  for (int ply = 0; ply <= kMaxSearchPly; ++ply) {
    PlyEntry& entry = state.ply[ply];
    entry.killer = kNoMove;
    entry.moves.count = 0;
    entry.moves.captureCount = 0;
    // Length 0 alone empties the variation; old moves stay in the array.
    entry.pvLength = 0;
    entry.moveIndex = 0;
  }
  ResetRootNetFields(state.ply[1].net);
  state.ply[0].net.netIndex = -1;
  state.completedDepth = 0;
  state.completedScore = 0;
  state.completedMove = kNoMove;
  state.excludedCount = 0;
  state.lines.count = 1;
  state.lines.current = 0;
  for (RootLine& line : state.lines.line) {
    line.move = kNoMove;
    line.score = 0;
    line.depth = 0;
    line.pvLength = 0;
  }
}

}  // namespace korvel
