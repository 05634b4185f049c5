#pragma once
// From a net's raw score to the engine's score scale. A raw score is Black's view in units of
// 1/256; a third of it is the basis (256 raw = 85 score units). Beyond 400 the scale is compressed
// eightfold and capped at 800, so that no net score comes near the decisive range; a side two or
// more pieces ahead gets a small bonus that helps the search trade down.
#include <cstdlib>

namespace korvel {

// The raw score in score units, Black's view, within -800 .. 800.
constexpr int CompressNetScore(int raw) {
  const int q = raw / 3;
  const int magnitude = q < 0 ? -q : q;
  if (magnitude <= 400) return q;
  int s = 400 + (magnitude - 400) / 8;
  if (s > 800) s = 800;
  return q < 0 ? -s : s;
}

// White's view: +150 / +50 when White leads by two or more pieces (150 against a lone piece).
constexpr int MaterialBonus(int whitePieces, int blackPieces) {
  const int white = whitePieces >= blackPieces + 2 ? (blackPieces == 1 ? 150 : 50) : 0;
  const int black = blackPieces >= whitePieces + 2 ? (whitePieces == 1 ? 150 : 50) : 0;
  return white - black;
}

// The net's raw score as a score from White's point of view, bonus included.
constexpr int NetScoreForWhite(int raw, int whitePieces, int blackPieces) {
  return MaterialBonus(whitePieces, blackPieces) - CompressNetScore(raw);
}

}  // namespace korvel
