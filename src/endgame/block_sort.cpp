#include "endgame/block_sort.h"

#include <algorithm>

namespace korvel::archive {

// Prefix doubling over cyclic shifts: after the round with step h the rotations are ordered by
// their first 2h symbols. Each round is one counting sort by the class of the first half (the
// second halves are already in order from the previous round), so the whole sort is O(n log n).
std::vector<std::uint32_t> SortRotations(const std::vector<std::uint8_t>& block) {
  const std::size_t m = block.size() + 1;
  constexpr std::size_t kMarker = 256;
  auto symbol = [&](std::size_t i) { return i < block.size() ? std::size_t{block[i]} : kMarker; };

  std::vector<std::uint32_t> order(m), classOf(m), nextOrder(m), nextClass(m);
  std::vector<std::uint32_t> count(std::max<std::size_t>(m, kMarker + 1), 0);
  for (std::size_t i = 0; i < m; ++i) ++count[symbol(i)];
  for (std::size_t v = 1; v <= kMarker; ++v) count[v] += count[v - 1];
  for (std::size_t i = m; i-- > 0;) order[--count[symbol(i)]] = static_cast<std::uint32_t>(i);
  std::size_t classes = 1;
  classOf[order[0]] = 0;
  for (std::size_t r = 1; r < m; ++r) {
    if (symbol(order[r]) != symbol(order[r - 1])) ++classes;
    classOf[order[r]] = static_cast<std::uint32_t>(classes - 1);
  }
  for (std::size_t h = 1; classes < m; h <<= 1) {
    for (std::size_t r = 0; r < m; ++r) nextOrder[r] = static_cast<std::uint32_t>((order[r] + m - h % m) % m);
    std::fill(count.begin(), count.begin() + classes, 0);
    for (std::size_t r = 0; r < m; ++r) ++count[classOf[nextOrder[r]]];
    for (std::size_t c = 1; c < classes; ++c) count[c] += count[c - 1];
    for (std::size_t r = m; r-- > 0;) order[--count[classOf[nextOrder[r]]]] = nextOrder[r];
    std::size_t newClasses = 1;
    nextClass[order[0]] = 0;
    for (std::size_t r = 1; r < m; ++r) {
      const std::size_t a = order[r], b = order[r - 1];
      if (classOf[a] != classOf[b] || classOf[(a + h) % m] != classOf[(b + h) % m]) ++newClasses;
      nextClass[a] = static_cast<std::uint32_t>(newClasses - 1);
    }
    classOf.swap(nextClass);
    classes = newClasses;
  }
  return order;
}

}  // namespace korvel::archive
