#pragma once
// The net data each search-stack entry carries, so that an accumulator is built lazily and only
// for positions a net really evaluates, incrementally from the parent's when both share one.
//
// The search embeds one NetStackEntry in each ply of its stack and links it once, when the stack
// is built: `board` to that ply's position and `parent` to the entry one ply nearer the root
// (null at the root's parent), and `accumulator` to storage from the thread's EvalThreadData.
#include <cstdint>

#include "board/board.h"
#include "board/move.h"

namespace korvel {

struct NetSet;

struct NetStackEntry {
  std::int16_t* accumulator = nullptr;  // the largest firstLayerSize values, 64-byte aligned
  std::int32_t netIndex = -1;           // the net of this position; -1 = not chosen yet
  bool accumulatorValid = false;        // accumulator holds this position's values
  bool incrementalFromParent = false;   // accumulator may be derived from the parent's
  Move lastMove = kNoMove;              // the move from the parent's position to this one
  NetStackEntry* parent = nullptr;
  const Board* board = nullptr;
};

// At the root of every search: nothing is known yet.
inline void ResetRootNetFields(NetStackEntry& root) {
  root.netIndex = -1;
  root.accumulatorValid = false;
  root.incrementalFromParent = false;
}

// After the search made `move` from the parent into the child's board: chooses the child's net and
// whether it can continue the parent's accumulator (same accumulator owner). Computes nothing.
void SetChildNetFields(const NetSet& nets, const NetStackEntry& parent, NetStackEntry& child,
                       const Board& childBoard, Move move);

}  // namespace korvel
