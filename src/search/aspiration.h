#pragma once
// One iteration of the root search inside an aspiration window, the same for the main thread and
// the helpers: a narrow window around the last score saves work while the score holds, and a
// result outside it widens the window around that result and searches the same depth again.
#include <functional>

#include "board/board.h"
#include "board/move.h"
#include "search/search_state.h"

namespace korvel {

// Searches rootBoard to `depth` with the window centred on `center` (the last iteration's score):
// half-width 4000 below depth 8, else |center| / 8 + 20; after a result outside it the
// half-width doubles while it is at most 150 and then opens to 4000. `move` is tried first and
// receives the best move. afterEachSearch, when set, sees every result that was not a stop,
// inside the window or not. The state's completed iteration is set from a result inside the
// window, and that result is returned; kStopped when the search was stopped.
int SearchIteration(SearchThreadState& state, const Board& rootBoard, int depth, int center, Move& move,
                    const std::function<void(int value)>& afterEachSearch = nullptr);

}  // namespace korvel
