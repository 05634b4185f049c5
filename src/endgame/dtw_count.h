#pragma once
// Binomial coefficients and placement counts for the distance-to-win index. A count depends
// only on how many squares are free in each zone, so it is a short sum of binomial products and
// never an enumeration.
#include <array>
#include <cstdint>

namespace korvel {

// Canonical squares 0..31 stand for the square numbers 1..32 of the mover's frame.
constexpr std::uint32_t kZoneA = 0x0000000Fu;                 // squares 1-4
constexpr std::uint32_t kZoneB = 0x0FFFFFF0u;                 // squares 5-28: where both sides' men can stand
constexpr std::uint32_t kZoneC = 0xF0000000u;                 // squares 29-32
constexpr std::uint32_t kMovingMenSquares = kZoneB | kZoneC;  // S's men never on its promotion row
constexpr std::uint32_t kOtherMenSquares = kZoneA | kZoneB;   // nor O's on its own

namespace detail {
constexpr auto BuildChooseTable() {
  std::array<std::array<std::uint32_t, 4>, 33> table{};
  for (int n = 0; n <= 32; ++n) {
    table[n][0] = 1;
    for (int k = 1; k <= 3; ++k) table[n][k] = n == 0 ? 0 : table[n - 1][k - 1] + table[n - 1][k];
  }
  return table;
}
inline constexpr auto kChooseTable = BuildChooseTable();
}  // namespace detail

// C(n, k) for k up to 3; 0 when n < k (including negative n).
constexpr std::uint32_t Choose(int n, int k) {
  if (k < 0 || k > 3 || n < k) return 0;
  return detail::kChooseTable[n][k];
}

// The groups still to be placed: men of each side and up to two king groups.
struct DtwRemaining {
  int otherMen = 0;
  int movingMen = 0;
  int kings1 = 0;
  int kings2 = 0;
};

// Placements of the remaining groups with a, b, c squares free in zones A, B, C: O's men go to
// A or B, S's men to B or C, kings anywhere left.
constexpr std::uint64_t CountPlacements(const DtwRemaining& rest, int a, int b, int c) {
  std::uint64_t men = 0;
  for (int x = 0; x <= rest.otherMen; ++x)
    for (int y = 0; y <= rest.movingMen; ++y)
      men += std::uint64_t{Choose(a, rest.otherMen - x)} * Choose(b, x) * Choose(b - x, y) *
             Choose(c, rest.movingMen - y);
  const int left = a + b + c - rest.otherMen - rest.movingMen;
  return men * Choose(left, rest.kings1) * Choose(left - rest.kings1, rest.kings2);
}

}  // namespace korvel
