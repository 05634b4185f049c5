#pragma once
// Test support: every legal position with one or two pieces per side, built on the board code
// (kings anywhere, men never on their own crowning row), each with both sides to move.
#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "board/board.h"

namespace korvel::testing {

struct SidePlacement {
  Bitboard pieces;
  Bitboard kings;
};

// All placements of `count` pieces of one side, each set of squares and types once.
inline std::vector<SidePlacement> SidePlacements(int side, int count) {
  const Bitboard forbiddenForMen = side == kBlack ? 0xF0000000u : 0x0000000Fu;
  std::vector<SidePlacement> placements;
  for (int a = 0; a < 32; ++a) {
    const Bitboard bitA = Bitboard{1} << a;
    for (int kingA = 0; kingA < 2; ++kingA) {
      if (!kingA && (bitA & forbiddenForMen)) continue;
      if (count == 1) {
        placements.push_back({bitA, kingA ? bitA : 0});
        continue;
      }
      for (int b = a + 1; b < 32; ++b) {
        const Bitboard bitB = Bitboard{1} << b;
        for (int kingB = 0; kingB < 2; ++kingB) {
          if (!kingB && (bitB & forbiddenForMen)) continue;
          placements.push_back({bitA | bitB, (kingA ? bitA : 0) | (kingB ? bitB : 0)});
        }
      }
    }
  }
  return placements;
}

// Calls `visit` for every legal position with `pieces` pieces in all (2, 3 or 4), at most two
// and at least one per side. Every `stride`-th position only when stride > 1.
inline void ForEachDbPosition(int pieces, const std::function<void(const Board&)>& visit, int stride = 1) {
  long long counter = 0;
  for (int black = 1; black <= 2; ++black) {
    const int white = pieces - black;
    if (white < 1 || white > 2) continue;
    const std::vector<SidePlacement> blacks = SidePlacements(kBlack, black);
    const std::vector<SidePlacement> whites = SidePlacements(kWhite, white);
    for (const SidePlacement& b : blacks)
      for (const SidePlacement& w : whites) {
        if (b.pieces & w.pieces) continue;
        for (int side = 0; side < 2; ++side) {
          if (stride > 1 && counter++ % stride != 0) continue;
          Board board{};
          board.pieces[kBlack] = b.pieces;
          board.pieces[kWhite] = w.pieces;
          board.kings = b.kings | w.kings;
          board.sideToMove = static_cast<std::uint8_t>(side);
          RecomputeDerived(board);
          visit(board);
        }
      }
  }
}

// The position turned half a turn with the colours exchanged: bit q becomes 31 - q, Black's
// pieces become White's and the other side is to move. The game looks the same from there.
inline Board Turned(const Board& board) {
  auto turn = [](Bitboard set) {
    Bitboard out = 0;
    for (; set; set &= set - 1) out |= Bitboard{1} << (31 - std::countr_zero(set));
    return out;
  };
  Board turned{};
  turned.pieces[kBlack] = turn(board.pieces[kWhite]);
  turned.pieces[kWhite] = turn(board.pieces[kBlack]);
  turned.kings = turn(board.kings);
  turned.sideToMove = static_cast<std::uint8_t>(board.sideToMove ^ 1);
  RecomputeDerived(turned);
  return turned;
}

}  // namespace korvel::testing
