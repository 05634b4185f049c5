#pragma once
// Helper threads: during a main-thread search, each helper runs its own iterative deepening on
// the same root, skipping depths by a fixed pattern, and cooperates only through the table.
#include <atomic>
#include <thread>
#include <vector>

#include "board/board.h"
#include "search/search_state.h"

namespace korvel {

struct Engine;
struct SearchContext;

struct HelperPool {
  std::atomic<int> stopFlag{0};
  int helperCount = 0;  // the helper states this search uses (started or not)
  std::vector<std::thread> threads;
};

// Resets the helper states the search's thread count asks for (as far as they were made), for a
// search of rootBoard, and starts their threads. A thread that cannot be started is left out; the search goes on with the
// others.
void StartHelpers(Engine& engine, HelperPool& pool, const SearchContext& search, const Board& rootBoard);

// Raises the pool's stop flag and joins every helper in order.
void StopHelpers(HelperPool& pool);

// The body of helper `index`.
void HelperSearch(SearchThreadState& state, Board rootBoard, int index);

}  // namespace korvel
