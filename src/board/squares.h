#pragma once
// Square numbering. The standard numbers 1..32 appear only in text; inside, every square is a
// bit index b = (n - 1) XOR 3, so each row's four squares sit in reverse order in its four bits.
#include <array>
#include <cstdint>

namespace korvel {

using Bitboard = std::uint32_t;

constexpr int BitOfSquare(int square) { return (square - 1) ^ 3; }
constexpr int SquareOfBit(int bit) { return (bit ^ 3) + 1; }
constexpr int RowOfBit(int bit) { return bit >> 2; }

constexpr Bitboard kEvenRows = 0x0F0F0F0Fu;  // rows 0, 2, 4, 6
constexpr Bitboard kOddRows = 0xF0F0F0F0u;   // rows 1, 3, 5, 7
constexpr Bitboard kColumn0 = 0x11111111u;   // bits with b mod 4 = 0
constexpr Bitboard kColumn3 = 0x88888888u;   // bits with b mod 4 = 3
constexpr Bitboard kPromotionRows = 0xF000000Fu;  // row 0 for White, row 7 for Black

// Stands for "no square" in the neighbour table; kSquareBit[32] and [33] are 0, so the missing
// square is never empty and never holds a piece.
constexpr int kNoSquare = 33;

// Direction codes 0 and 1 lead toward higher bit indices (Black's forward), 2 and 3 toward lower.
// The step table, by the row's parity: even rows shift by 4 or 3/5, odd rows by 4 or 5/3, and
// the edge column of the row has one neighbour fewer.
constexpr int StepFrom(int b, int d) {
  if (b < 0 || b > 31) return kNoSquare;
  const bool even = ((b >> 2) & 1) == 0;
  const int col = b & 3;
  int to = -1;
  switch (d) {
    case 0: to = even ? b + 4 : (col == 3 ? -1 : b + 5); break;
    case 1: to = even ? (col == 0 ? -1 : b + 3) : b + 4; break;
    case 2: to = even ? (col == 0 ? -1 : b - 5) : b - 4; break;
    default: to = even ? b - 4 : (col == 3 ? -1 : b - 3); break;
  }
  return (to < 0 || to > 31) ? kNoSquare : to;
}

namespace detail {
constexpr auto BuildNeighbourTable() {
  std::array<std::array<std::uint8_t, 34>, 4> table{};
  for (int d = 0; d < 4; ++d)
    for (int b = 0; b < 34; ++b) table[d][b] = static_cast<std::uint8_t>(StepFrom(b, d));
  return table;
}
constexpr auto BuildSquareBits() {
  std::array<Bitboard, 34> bits{};
  for (int b = 0; b < 32; ++b) bits[b] = 1u << b;
  return bits;
}
}  // namespace detail

// kNeighbour[d][b]: the square one diagonal step from b in direction d, or kNoSquare.
inline constexpr auto kNeighbour = detail::BuildNeighbourTable();
// kSquareBit[b]: the set holding only b; 0 for the two "no square" entries.
inline constexpr auto kSquareBit = detail::BuildSquareBits();

// Jump offsets in bit indices for directions 0..3.
constexpr int kJumpOffset[4] = {9, 7, -9, -7};

// Direction order per side: men use the first two, kings all four.
constexpr std::uint8_t kDirectionOrder[2][4] = {{1, 0, 2, 3}, {2, 3, 1, 0}};

// Whole-set single steps: the squares reached from `from` in direction d.
constexpr Bitboard StepSet(Bitboard from, int d) {
  switch (d) {
    case 0: return ((from & kEvenRows) << 4) | ((from & kOddRows & ~kColumn3) << 5);
    case 1: return ((from & kEvenRows & ~kColumn0) << 3) | ((from & kOddRows) << 4);
    case 2: return ((from & kEvenRows & ~kColumn0) >> 5) | ((from & kOddRows) >> 4);
    default: return ((from & kEvenRows) >> 4) | ((from & kOddRows & ~kColumn3) >> 3);
  }
}

// The direction that undoes direction d (0 <-> 2, 1 <-> 3).
constexpr int Opposite(int d) { return d ^ 2; }

}  // namespace korvel
