#include "search/helper_threads.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "search/aspiration.h"
#include "search/engine.h"
#include "search/search_context.h"

namespace korvel {
namespace {

// Helper k (mod 20) skips depth d when ((d + phase) / size) is odd, so that the helpers spread
// over the depths instead of all searching the same one.
constexpr int kSkipSize[20] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int kSkipPhase[20] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

}  // namespace

void StartHelpers(Engine& engine, HelperPool& pool, const SearchContext& search, const Board& rootBoard) {
  pool.stopFlag.store(0);
  // The states were made before the search (EnsureHelperStates): a search allocates nothing.
  const int helpers = std::min(search.threads - 1, static_cast<int>(engine.helperStates.size()));
  pool.helperCount = helpers;
  const SearchThreadState& main = *engine.mainState;
  for (int i = 0; i < helpers; ++i) {
    SearchThreadState& state = *engine.helperStates[i];
    ResetForRootSearch(state);
    state.search = &search;
    state.result.startTimeMs = main.result.startTimeMs;
    std::memcpy(state.keys, main.keys, sizeof state.keys);
    state.gameMoves = main.gameMoves;
    // The request's own exclusions; the lines' are the main thread's alone.
    state.excludedCount = static_cast<int>(search.excluded.size());
    std::copy(search.excluded.begin(), search.excluded.end(), state.excluded);
    state.isHelper = true;
    state.stopFlag = &pool.stopFlag;
    state.publishedNodes.store(0);
    state.checkInterval = kHelperCheckInterval;
    try {
      pool.threads.emplace_back(HelperSearch, std::ref(state), rootBoard, i);
    } catch (const std::system_error&) {
      // Out of threads: this helper stays idle and the search goes on without it.
    }
  }
}

void StopHelpers(HelperPool& pool) {
  pool.stopFlag.exchange(1);
  for (std::thread& thread : pool.threads) thread.join();
  pool.threads.clear();
}

void HelperSearch(SearchThreadState& state, Board rootBoard, int index) {
  const int size = kSkipSize[index % 20];
  const int phase = kSkipPhase[index % 20];
  const int depthLimit = state.search->limits.depth;
  int center = 0;
  Move move = kNoMove;
  for (int depth = 2; depth <= depthLimit; ++depth) {
    if (((depth + phase) / size) & 1) continue;
    state.result.depth = depth;
    const int value = SearchIteration(state, rootBoard, depth, center, move);
    if (value == kStopped) break;
    center = value;
  }
  // The whole count, for the reports and the benchmark once the pool is joined.
  state.publishedNodes.store(state.result.nodes);
}

}  // namespace korvel
