#pragma once
// Building a net's first-layer accumulator for a position: incrementally from the parent's
// accumulator and the move, or lazily along the search stack.
#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "nn/net_stack.h"

namespace korvel {

class Net;
struct NetSet;

// accumulator = parentAccumulator - rows of the pieces the move takes away (the mover on its
// from square and every captured piece) + the row of the mover on its final square (crowned when
// a man reaches its promotion row); for the single net also the side-to-move input flips. All in
// 16-bit wrapping arithmetic, so the result equals a full recomputation of the new position.
void ApplyMoveToAccumulator(const Net& owner, Move move, const Board& parentBoard,
                            const std::int16_t* parentAccumulator, std::int16_t* accumulator);

// Makes entry.accumulator valid: walks up through entries that may be derived from their parents
// until one is valid or must be computed in full, then updates back down.
void UpdateAccumulator(const NetSet& nets, NetStackEntry& entry, std::int16_t* scratch);

}  // namespace korvel
