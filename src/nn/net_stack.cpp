/*
 * Records, after a move, which net the child needs and whether its accumulator can continue the
 * parent's.
 */
#include "nn/net_stack.h"

#include "nn/checkersNN.h"
#include "nn/net_choice.h"

namespace korvel {

void SetChildNetFields(const NetSet& nets, const NetStackEntry& parent, NetStackEntry& child,
                       const Board& childBoard, Move move) {
  child.lastMove = move;
  child.netIndex = NetIndexFor(childBoard);
  // The -1 test must come first, as it guards the array index.
  child.incrementalFromParent =
      parent.netIndex >= 0 && nets[parent.netIndex].accumulatorOwner == nets[child.netIndex].accumulatorOwner;
  child.accumulatorValid = false;
}

}  // namespace korvel
