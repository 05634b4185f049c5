#pragma once
// The move of a level weaker than the full engine. The search runs under the level's limits and
// style (search_request.h); then, unless the position is clearly won, the level now and then
// plays a careless move (a one-ply look that sees no reply), or chooses among the root moves that
// score within its margin of the best, each weighted by its score. A won position is never thrown
// away: a level ahead by this much plays its best move.
#include "search/root_search.h"

namespace korvel {

struct SearchContext;

constexpr int kClearlyWon = 250;  // about two men and a half

// Searches search.root on `state` as the context's style asks (one thread).
RootResult SearchAtLevel(const SearchContext& search, SearchThreadState& state);

}  // namespace korvel
