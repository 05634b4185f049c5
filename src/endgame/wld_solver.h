#pragma once
// Retrograde analysis of every position with one or two pieces per side: which side wins with
// best play, or neither. Used by the tool that builds the built-in database; the program itself
// reads the stored tables.
//
// The rules are those of the game: captures are compulsory and every capture sequence is played
// to its end, a man that reaches the far row is crowned and his move ends, and a side with no
// pieces or no legal move has lost. Positions neither side can force are draws. The solver
// carries its own move rules (derived from the square numbering, not from the board code), so
// that the board code can check the result independently.
#include <cstdint>
#include <functional>
#include <vector>

#include "board/squares.h"

namespace korvel {

enum class WldValue : std::uint8_t { kDraw, kWin, kLoss };  // for the side to move

struct WldPosition {
  Bitboard men[2];  // [0] Black, [1] White
  Bitboard kings[2];
  int sideToMove;
};

// The value of every position, grouped by material: the number of men and kings of each side.
class WldSolution {
 public:
  // Runs the whole analysis, smallest material first.
  void Solve();

  // The value of a position with one or two pieces per side, legal and solved.
  WldValue ValueOf(const WldPosition& position) const;

  // Every legal position with one or two pieces per side, with its value.
  void ForEachPosition(const std::function<void(const WldPosition&, WldValue)>& visit) const;

  static constexpr int kMaterialClasses = 81;

 private:
  void SolveClass(int material);
  std::vector<std::uint8_t> values_[kMaterialClasses];
};

}  // namespace korvel
