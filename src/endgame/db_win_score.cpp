// DbWinScore: how good a won database position looks, from White's point of view. Beyond the
// decisive margin it prefers more material, kings in the centre rather than on the rim, men that
// have advanced, and the loser's king out of the double corners, which is where a lone king
// defends longest.
#include <bit>

#include "endgame/endgame_db.h"

namespace korvel {
namespace {

constexpr Bitboard kCentre = 0x00666600u;         // squares 10, 11, 14, 15, 18, 19, 22, 23
constexpr Bitboard kRim = 0xE0919107u;            // squares 2-4, 12, 13, 16, 20, 21, 24, 29-31
constexpr Bitboard kDoubleCorners = 0x11000088u;  // squares 1, 5, 28, 32

int Count(Bitboard set) { return std::popcount(set); }

// Rows travelled from the side's own back rank, summed over its men: a Black man on row r has
// come r rows, a White man 7 - r.
int Advancement(Bitboard men, int side) {
  int rows = 0;
  for (; men; men &= men - 1) {
    const int row = RowOfBit(std::countr_zero(men));
    rows += side == kBlack ? row : 7 - row;
  }
  return rows;
}

}  // namespace

int DbWinScore(const Board& board, int winner) {
  const Bitboard white = board.pieces[kWhite];
  const Bitboard black = board.pieces[kBlack];
  const Bitboard whiteKings = white & board.kings;
  const Bitboard blackKings = black & board.kings;
  const int w = Count(white);
  const int b = Count(black);
  const int base = 25 * (Count(whiteKings) - Count(blackKings)) +
                   4 * (Count(whiteKings & kCentre) - Count(blackKings & kCentre)) -
                   10 * (Count(whiteKings & kRim) - Count(blackKings & kRim)) +
                   (315 - 20 * (w + b)) * (w - b);
  const int whiteAdvance = Advancement(white & ~board.kings, kWhite);
  const int blackAdvance = Advancement(black & ~board.kings, kBlack);
  if (winner == kWhite) {
    return base + 400 + whiteAdvance + (w == b ? blackAdvance : 0) - ((blackKings & kDoubleCorners) ? 12 : 0);
  }
  if (winner == kBlack) {
    return base - 400 - blackAdvance - (w == b ? whiteAdvance : 0) + ((whiteKings & kDoubleCorners) ? 12 : 0);
  }
  return base;
}

}  // namespace korvel
