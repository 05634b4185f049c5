#include "search/aspiration.h"

#include <cstdlib>

#include "board/hash_keys.h"
#include "search/node_search.h"

namespace korvel {
namespace {

constexpr int kOpenHalfWindow = 4000;  // wider than any score: no aspiration at all
constexpr int kNarrowFromDepth = 8;
constexpr int kLargestDoubledHalfWindow = 150;

}  // namespace

int SearchIteration(SearchThreadState& state, const Board& rootBoard, int depth, int center, Move& move,
                    const std::function<void(int value)>& afterEachSearch) {
  // The root's key is computed afresh rather than trusted: a board from the window's set-up or a
  // caller's own copy may carry a stale one, and every table probe below depends on it.
  state.ply[1].board = rootBoard;
  state.ply[1].board.hashKey = ComputeHash(rootBoard);
  int halfWindow = depth < kNarrowFromDepth ? kOpenHalfWindow : (std::abs(center) >> 3) + 20;
  for (;;) {
    const int value = SearchNode(state, 1, depth, center - halfWindow, center + halfWindow, true, move);
    if (value == kStopped) return kStopped;
    if (afterEachSearch) afterEachSearch(value);
    if (value > center - halfWindow && value < center + halfWindow) {
      state.completedDepth = depth;
      state.completedScore = value;
      state.completedMove = move;
      return value;
    }
    center = value;
    halfWindow = halfWindow <= kLargestDoubledHalfWindow ? 2 * halfWindow : kOpenHalfWindow;
  }
}

}  // namespace korvel
