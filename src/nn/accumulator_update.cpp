/*
 * Turns a move into weight rows to subtract and add, then applies them to the parent's accumulator
 * in one call. Each half of the accumulator has its own list; the second stays empty where a piece
 * has no second row. A stack entry that cannot build on its parent is computed in full, the one
 * case that writes to scratch.
 */
#include "nn/accumulator_update.h"

#include "board/apply_move.h"
#include "board/squares.h"
#include "nn/checkersNN.h"
#include "nn/input_features.h"
#include "nn/net_choice.h"

namespace korvel {
namespace {

void RemovePiece(const Net& owner, int code, int bit, RowTerms& halfA, RowTerms& halfB) {
  const PieceRows rows = RowsOfPiece(owner, code, bit);
  halfA.Remove(rows.a);
  if (rows.b) halfB.Remove(rows.b);
}

}  // namespace

void ApplyMoveToAccumulator(const Net& owner, Move move, const Board& parentBoard,
                            const std::int16_t* parentAccumulator, std::int16_t* accumulator) {
  RowTerms halfA, halfB;
  const int from = MoveFrom(move);
  const int code = PieceCodeAt(parentBoard, from);
  RemovePiece(owner, code, from, halfA, halfB);

  int final = MoveTo(move);
  const int jumps = MoveJumps(move);
  if (jumps > 0) {
    int square = from;
    // For a jump MoveTo gives only the first landing; later ones come from the path directions.
    int landing = MoveTo(move);
    for (int k = 0; k < jumps; ++k) {
      const int jumped = JumpedSquare(square, landing);
      RemovePiece(owner, PieceCodeAt(parentBoard, jumped), jumped, halfA, halfB);
      square = landing;
      // Leaves before asking for a direction beyond the last jump; square already holds the final
      // landing.
      if (k + 1 == jumps) break;
      landing = square + kJumpOffset[PathDirection(move, k + 1)];
      if (landing < 0 || landing > 31) break;  // not a move of this board; stay inside it
    }
    final = square;
  }
  const bool crowns = (code == kBlackMan || code == kWhiteMan) && (kPromotionRows & (1u << final));
  const PieceRows added = RowsOfPiece(owner, crowns ? code + 4 : code, final);
  halfA.Add(added.a);
  if (added.b) halfB.Add(added.b);

  if (!owner.isPerspective) {
    // Input 120 is on while Black is to move, and every move hands the turn over.
    if (parentBoard.sideToMove == kWhite)
      halfA.Add(SideToMoveRow(owner));
    else
      halfA.Remove(SideToMoveRow(owner));
  }
  ApplyNetRowTerms(owner, accumulator, parentAccumulator, halfA, halfB);
}

void UpdateAccumulator(const NetSet& nets, NetStackEntry& entry, std::int16_t* scratch) {
  if (entry.accumulatorValid) return;
  if (entry.netIndex < 0) {
    entry.netIndex = NetIndexFor(*entry.board);
    // No net was chosen yet, so the parent's accumulator is not relied on and a full refresh
    // follows.
    entry.incrementalFromParent = false;
  }
  // Nets that share an accumulator name one owner, whose first layer fills it: net 4 goes through
  // net 1.
  const Net& owner = nets[nets[entry.netIndex].accumulatorOwner];
  if (entry.incrementalFromParent && entry.parent) {
    UpdateAccumulator(nets, *entry.parent, scratch);
    ApplyMoveToAccumulator(owner, entry.lastMove, *entry.parent->board, entry.parent->accumulator,
                           entry.accumulator);
  } else {
    owner.RefreshAccumulator(*entry.board, scratch, entry.accumulator);
  }
  entry.accumulatorValid = true;
}

}  // namespace korvel
