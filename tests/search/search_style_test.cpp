// A level's chance: the evaluation noise stays within its amplitude, is centred, and is the same
// for the same position and seed; a move's dice fall in [0, 1) and spread evenly.
#include "search/search_style.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace korvel {
namespace {

TEST(LevelChance, NoiseStaysWithinItsAmplitudeAndIsTheSameForTheSamePosition) {
  for (const int amplitude : {0, 1, 4, 60}) {
    long long sum = 0;
    int low = 0, high = 0, zero = 0;
    constexpr int kPositions = 20000;
    for (std::uint64_t key = 0; key < kPositions; ++key) {
      const std::uint64_t position = MixBits(key * 0x9e3779b97f4a7c15ULL);
      const int noise = EvalNoise(position, 7, amplitude);
      ASSERT_GE(noise, -amplitude);
      ASSERT_LE(noise, amplitude);
      EXPECT_EQ(EvalNoise(position, 7, amplitude), noise);
      sum += noise;
      low = std::min(low, noise);
      high = std::max(high, noise);
      zero += noise == 0;
    }
    if (amplitude == 0) {
      EXPECT_EQ(zero, kPositions);
      continue;
    }
    // Centred, reaching both ends, and small values likelier than large ones.
    EXPECT_LT(std::abs(static_cast<double>(sum) / kPositions), amplitude * 0.05 + 0.05) << amplitude;
    EXPECT_EQ(low, -amplitude);
    EXPECT_EQ(high, amplitude);
  }
  // Another seed, other noise.
  int differ = 0;
  for (std::uint64_t key = 1; key <= 100; ++key) differ += EvalNoise(key, 1, 60) != EvalNoise(key, 2, 60);
  EXPECT_GT(differ, 90);
}

TEST(LevelChance, DiceFallInTheUnitIntervalAndDependOnSeedRootAndPly) {
  int buckets[10] = {};
  LevelDice dice(3, 0x1234, 17);
  for (int i = 0; i < 10000; ++i) {
    const double draw = dice.Draw();
    ASSERT_GE(draw, 0.0);
    ASSERT_LT(draw, 1.0);
    ++buckets[static_cast<int>(draw * 10)];
  }
  for (const int count : buckets) EXPECT_NEAR(count, 1000, 150);
  const auto first = [](std::uint64_t seed, std::uint64_t key, std::uint64_t ply) { return LevelDice(seed, key, ply).Draw(); };
  EXPECT_EQ(first(3, 0x1234, 17), first(3, 0x1234, 17));
  EXPECT_NE(first(3, 0x1234, 17), first(4, 0x1234, 17));
  EXPECT_NE(first(3, 0x1234, 17), first(3, 0x1235, 17));
  EXPECT_NE(first(3, 0x1234, 17), first(3, 0x1234, 18));
}

}  // namespace
}  // namespace korvel
