#pragma once
// Which first-layer input each piece switches on, in the two views of a position.
//
// View A numbers White's pieces first (men on bits 4-31 as 0-27, kings as 28-59), then Black's
// (men on bits 0-27 as 60-87, kings as 88-119). View B, less 120, is view A of the position with
// colours exchanged and the board turned half a turn (bit b -> 31 - b): each view lists its own
// side first, oriented so that side's men advance toward bit 0. Men never stand on their own
// promotion row, so a colour block is 28 + 32 = 60 inputs.
#include <cstdint>

#include "board/board.h"
#include "nn/accumulator.h"

namespace korvel {

class Net;

constexpr int kSideToMoveInput = 120;  // single net only: on when Black is to move

void FillInputIndex(std::int32_t inputIndex[2][12][32], std::uint32_t colourInputs0);

// The first-layer rows one piece adds: `a` for half A (the whole accumulator of the single net),
// `b` for half B of a perspective net (null for the single net).
struct PieceRows {
  const std::int16_t* a;
  const std::int16_t* b;
};

PieceRows RowsOfPiece(const Net& owner, int code, int bit);
const std::int16_t* SideToMoveRow(const Net& owner);

// The terms of a full computation: biases plus every piece (and the side-to-move input).
void CollectBoardRows(const Net& owner, const Board& board, RowTerms& halfA, RowTerms& halfB);

// Applies terms to the accumulator: whole for the single net, per half for a perspective net.
void ApplyNetRowTerms(const Net& owner, std::int16_t* out, const std::int16_t* base, const RowTerms& halfA,
                      const RowTerms& halfB);

}  // namespace korvel
