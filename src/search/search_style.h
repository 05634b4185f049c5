#pragma once
// The chance in a level's play, drawn from numbers rather than a generator's state: the noise on
// a position's evaluation is a function of the position and the seed, and a move's dice of the
// seed, the root and the game's length. A search sees the same noise for a position however
// often it meets it (so the table stays consistent), and the same seed and game give the same
// moves whatever ran before.
#include <cstdint>

namespace korvel {

// A 64-bit mixing function (the finaliser of SplitMix64): every input bit reaches every output bit.
constexpr std::uint64_t MixBits(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// The noise on the evaluation of the position with `key`: -amplitude .. amplitude, small values
// likelier than large ones (the sum of two even draws), 0 for amplitude 0.
constexpr int EvalNoise(std::uint64_t key, std::uint64_t seed, int amplitude) {
  if (amplitude <= 0) return 0;
  const std::uint64_t bits = MixBits(key ^ MixBits(seed));
  const auto span = static_cast<std::uint64_t>(amplitude) + 1;
  return static_cast<int>((bits & 0xffffffffu) % span) + static_cast<int>((bits >> 32) % span) - amplitude;
}

// A move's draws: the n-th of them is a number in [0, 1).
class LevelDice {
 public:
  constexpr LevelDice(std::uint64_t seed, std::uint64_t rootKey, std::uint64_t gamePlies)
      : base_(MixBits(MixBits(seed) ^ rootKey) ^ MixBits(gamePlies + 0x9e3779b97f4a7c15ULL)) {}
  double Draw() { return static_cast<double>(MixBits(base_ + ++count_) >> 11) * 0x1.0p-53; }

 private:
  std::uint64_t base_;
  std::uint64_t count_ = 0;
};

}  // namespace korvel
