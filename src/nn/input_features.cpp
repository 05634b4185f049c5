#include "nn/input_features.h"

#include "nn/checkersNN.h"

namespace korvel {

void FillInputIndex(std::int32_t inputIndex[2][12][32], std::uint32_t colourInputs0) {
  const int men0 = static_cast<int>(colourInputs0);  // 60: first input of the second colour block
  // Entries no legal piece uses (empty codes, men on their own promotion row) stay 0 in view A
  // and 120 in view B, so even an impossible position reads rows inside the layer.
  for (int code = 0; code < 12; ++code)
    for (int b = 0; b < 32; ++b) {
      inputIndex[0][code][b] = 0;
      inputIndex[1][code][b] = 120;
    }
  for (int b = 0; b < 32; ++b) {
    if (b >= 4) {
      inputIndex[0][kWhiteMan][b] = b - 4;
      inputIndex[1][kWhiteMan][b] = 151 + men0 - b;
    }
    inputIndex[0][kWhiteKing][b] = 28 + b;
    inputIndex[1][kWhiteKing][b] = 179 + men0 - b;
    if (b <= 27) {
      inputIndex[0][kBlackMan][b] = men0 + b;
      inputIndex[1][kBlackMan][b] = 147 - b;
    }
    inputIndex[0][kBlackKing][b] = men0 + 28 + b;
    inputIndex[1][kBlackKing][b] = 179 - b;
  }
}

PieceRows RowsOfPiece(const Net& owner, int code, int bit) {
  const NetLayer& first = owner.layers[0];
  const std::int16_t* weights = first.Weights();
  const std::uint32_t width = first.outputs;
  PieceRows rows{weights + owner.inputIndex[0][code][bit] * width, nullptr};
  if (owner.isPerspective) {
    const std::int32_t viewB = owner.inputIndex[1][code][bit];
    // With shared rows the view-B input reads the view-A row of the same local input, so only
    // one 120-row table is touched.
    rows.b =
        first.sharedHalfRows == 120 ? weights + (viewB - 120) * width : weights + viewB * width + width / 2;
  }
  return rows;
}

const std::int16_t* SideToMoveRow(const Net& owner) {
  return owner.layers[0].Weights() + kSideToMoveInput * owner.layers[0].outputs;
}

void CollectBoardRows(const Net& owner, const Board& board, RowTerms& halfA, RowTerms& halfB) {
  for (int side = 0; side < 2; ++side) {
    for (Bitboard set = board.pieces[side]; set; set &= set - 1) {
      const int bit = __builtin_ctz(set);
      const int code = side + 1 + ((board.kings >> bit) & 1) * 4;
      const PieceRows rows = RowsOfPiece(owner, code, bit);
      halfA.Add(rows.a);
      if (rows.b) halfB.Add(rows.b);
    }
  }
  if (!owner.isPerspective && board.sideToMove == kBlack) halfA.Add(SideToMoveRow(owner));
}

void ApplyNetRowTerms(const Net& owner, std::int16_t* out, const std::int16_t* base, const RowTerms& halfA,
                      const RowTerms& halfB) {
  const int width = static_cast<int>(owner.firstLayerSize);
  if (!owner.isPerspective) {
    ApplyRowTerms(out, base, width, halfA);
    return;
  }
  const int half = width / 2;
  ApplyRowTerms(out, base, half, halfA);
  ApplyRowTerms(out + half, base + half, half, halfB);
}

}  // namespace korvel
