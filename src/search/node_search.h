#pragma once
// The recursive alpha-beta search (fail-hard principal-variation search) and the capture search
// at its horizon.
#include <cstdint>

#include "board/move.h"
#include "search/search_state.h"

namespace korvel {

// Searches the position at state.ply[ply]. `move`: on entry the move to try first (0 for none),
// on return the best move when one raised alpha or cut off. Returns beta on a cut-off, otherwise
// the best score but never less than alpha; kStopped when stopped.
int SearchNode(SearchThreadState& state, int ply, int depth, int alpha, int beta, bool isPV, Move& move);

// Resolves captures, up to `capturesLeft` plies of them, then evaluates (with the noise of the
// search's style). Fail-hard.
int Quiesce(SearchThreadState& state, int ply, int alpha, int beta, int capturesLeft);

// True when `key` equals keys[i] for some i in [max(start, 0), count - 2) of the parity of count:
// an earlier position with the same side to move.
bool IsRepetition(std::uint64_t key, const std::uint64_t* keys, int start, int count);

}  // namespace korvel
