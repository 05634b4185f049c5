#pragma once
// The evaluation entry of the search: a position's score for the side to move, from (in this
// order) a lost position, the endgame database, a net of the position's phase, or the all-kings
// evaluation; with a per-thread cache of raw net scores.
#include "board/board.h"
#include "nn/eval_thread_data.h"
#include "nn/net_stack.h"

namespace korvel {

// Score of `board` for the side to move. ply: distance from the root (its stack entry);
// depth: the node's remaining depth (below 4 the external database answers from its cache only).
int Evaluate(const Board& board, int ply, EvalThreadData& thread, NetStackEntry& entry, int depth);

}  // namespace korvel
