#pragma once
// A position as the index keeps it: the two sides' pieces, the kings and the side to move, exact
// (no hash), so that a search finds a position and never another one with the same hash key.
#include <compare>
#include <cstdint>

#include "board/board.h"

namespace korvel {

struct PositionKey {
  std::uint32_t black = 0;
  std::uint32_t white = 0;
  std::uint32_t kings = 0;
  std::uint32_t sideToMove = 0;  // 0 Black, 1 White
  auto operator<=>(const PositionKey&) const = default;
};

PositionKey KeyOf(const Board& board);

// The board a key stands for, with its derived fields (empty squares, counts, hash key) rebuilt.
Board BoardOf(const PositionKey& key);

// The same position with the colours reversed: the board turned half a round (square n becomes
// 33 - n), Black's pieces White's and White's Black's, the other side to move. A game that
// reaches this position has the same play with the colours exchanged.
PositionKey ReversedColours(const PositionKey& key);

}  // namespace korvel
