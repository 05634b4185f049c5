#pragma once
// The one random source of selfplay: the 64-bit Mersenne Twister (MT19937-64) with its reference
// seeding, and uniform integers drawn from it by multiply-and-reject. A run repeats its games
// only when every draw comes out the same, so no library distribution (whose algorithm the
// library may change) is used: the arithmetic is written out here.
#include <cstdint>
#include <random>

namespace korvel {

// The uniform offset 0 .. n-1 taken from 64-bit draws: the high half of draw x n, rejecting a
// draw whose low half falls below (2^64 - n) mod n, which would favour the low offsets. `n` must
// be at least 1; `draw` is called once, and again only after a rejection.
template <typename Draw>
std::uint64_t MultiplyAndReject(std::uint64_t n, Draw&& draw) {
  unsigned __int128 product = static_cast<unsigned __int128>(draw()) * n;
  if (static_cast<std::uint64_t>(product) < n) {
    const std::uint64_t threshold = (0 - n) % n;  // (2^64 - n) mod n in 64-bit arithmetic
    while (static_cast<std::uint64_t>(product) < threshold)
      product = static_cast<unsigned __int128>(draw()) * n;
  }
  return static_cast<std::uint64_t>(product >> 64);
}

class RandomGenerator {
 public:
  // State word 0 is the seed, word i is 6364136223846793005 x (w[i-1] ^ (w[i-1] >> 62)) + i.
  explicit RandomGenerator(std::uint64_t seed) : twister_(seed) {}

  // The next tempered 64-bit output.
  std::uint64_t Next() { return twister_(); }

  // A uniform integer between a and b inclusive; a when b < a.
  int RandomInRange(int a, int b);

 private:
  std::mt19937_64 twister_;  // the reference engine; its seeding and tempering are the standard's
};

}  // namespace korvel
