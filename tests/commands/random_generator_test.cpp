#include "commands/random_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace korvel {
namespace {

// MT19937-64 written out from its published definition, to hold the generator to the reference
// seeding (word i = 6364136223846793005 x (w ^ (w >> 62)) + i) and tempering.
class ReferenceMt64 {
 public:
  explicit ReferenceMt64(std::uint64_t seed) {
    state_[0] = seed;
    for (int i = 1; i < kN; ++i)
      state_[i] = 6364136223846793005ull * (state_[i - 1] ^ (state_[i - 1] >> 62)) + i;
    index_ = kN;
  }
  std::uint64_t Next() {
    if (index_ == kN) Twist();
    std::uint64_t x = state_[index_++];
    x ^= (x >> 29) & 0x5555555555555555ull;
    x ^= (x << 17) & 0x71D67FFFEDA60000ull;
    x ^= (x << 37) & 0xFFF7EEE000000000ull;
    x ^= x >> 43;
    return x;
  }

 private:
  static constexpr int kN = 312;
  static constexpr int kM = 156;
  void Twist() {
    for (int i = 0; i < kN; ++i) {
      const std::uint64_t y = (state_[i] & 0xFFFFFFFF80000000ull) | (state_[(i + 1) % kN] & 0x7FFFFFFFull);
      state_[i] = state_[(i + kM) % kN] ^ (y >> 1) ^ ((y & 1) ? 0xB5026F5AA96619E9ull : 0);
    }
    index_ = 0;
  }
  std::uint64_t state_[kN];
  int index_;
};

TEST(RandomGenerator, GivesTheKnownOutputsOfTheStandardSeed) {
  RandomGenerator random(5489);
  EXPECT_EQ(random.Next(), 14514284786278117030ull);
  for (int i = 2; i < 10000; ++i) random.Next();
  EXPECT_EQ(random.Next(), 9981545732273789042ull);  // the 10000th output
}

TEST(RandomGenerator, FollowsTheReferenceSeedingForAnySeed) {
  for (const std::uint64_t seed : {0ull, 1ull, 7ull, 5489ull, 0x123456789ABCDEFull, ~0ull}) {
    RandomGenerator random(seed);
    ReferenceMt64 reference(seed);
    for (int i = 0; i < 1000; ++i)
      ASSERT_EQ(random.Next(), reference.Next()) << "seed " << seed << " output " << i;
  }
}

// Each case feeds fixed draws to the multiply-and-reject step: the offset is the high half of
// draw x n, and a draw whose low half is below (2^64 - n) mod n is thrown away.
TEST(RandomGenerator, MultiplyAndRejectTakesTheHighHalfAndRejectsTheBiasedDraws) {
  const struct {
    std::uint64_t n;
    std::vector<std::uint64_t> draws;
    std::uint64_t offset;
    int drawsUsed;
  } cases[] = {
      {1, {0}, 0, 1},  // one value: threshold 0, nothing rejected
      {1, {~0ull}, 0, 1},
      {3, {0x8000000000000000ull}, 1, 1},  // 2^63 x 3 = 1 x 2^64 + 2^63
      {3, {~0ull}, 2, 1},
      {3, {0, 0x8000000000000000ull}, 1, 2},     // low half 0 is below (2^64 - 3) mod 3 = 1
      {6, {3074457345618258603ull, 5}, 0, 2},    // low half 2 is below the threshold 4
      {6, {6148914691236517206ull}, 2, 1},       // low half 4 is not: kept
      {6, {0, 0, 0x5555555555555556ull}, 2, 3},  // rejected twice, then low half 4
      {7, {6, 0}, 0, 1},                         // low half 42 is not below 7: no threshold test
      {0x100000000ull, {0xFFFFFFFFFFFFFFFFull}, 0xFFFFFFFFull, 1},  // 2^32 divides 2^64: nothing is rejected
      {0x100000000ull, {0}, 0, 1},
  };
  for (const auto& c : cases) {
    int used = 0;
    const std::uint64_t offset = MultiplyAndReject(c.n, [&] { return c.draws[used++]; });
    EXPECT_EQ(offset, c.offset) << "n " << c.n;
    EXPECT_EQ(used, c.drawsUsed) << "n " << c.n;
  }
}

TEST(RandomGenerator, RandomInRangeStaysInItsRangeAndReachesBothEnds) {
  const struct { int a, b; } ranges[] = {{4, 6}, {0, 0}, {-1, -1}, {-3, 2}, {10, 12}, {0, 1}};
  for (const auto& range : ranges) {
    RandomGenerator random(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
      const int value = random.RandomInRange(range.a, range.b);
      ASSERT_GE(value, range.a);
      ASSERT_LE(value, range.b);
      sawLow |= value == range.a;
      sawHigh |= value == range.b;
    }
    EXPECT_TRUE(sawLow && sawHigh) << range.a << " " << range.b;
  }
}

TEST(RandomGenerator, RandomInRangeIsTheOffsetOfOneRawDraw) {
  // Three values reject only a raw draw of 0, so each ranged draw uses exactly one raw output.
  RandomGenerator ranged(11);
  ReferenceMt64 raw(11);
  for (int i = 0; i < 100; ++i) {
    const std::uint64_t draw = raw.Next();
    const int expected = 4 + static_cast<int>((static_cast<unsigned __int128>(draw) * 3) >> 64);
    EXPECT_EQ(ranged.RandomInRange(4, 6), expected);
  }
}

TEST(RandomGenerator, ExtremeRangesDoNotOverflow) {
  RandomGenerator random(3);
  bool sawNegative = false, sawPositive = false;
  for (int i = 0; i < 100; ++i) {
    const int value = random.RandomInRange(INT32_MIN, INT32_MAX);  // 2^32 values
    sawNegative |= value < 0;
    sawPositive |= value > 0;
  }
  EXPECT_TRUE(sawNegative && sawPositive);
  EXPECT_EQ(random.RandomInRange(5, 4), 5);  // an empty range gives its lower end and draws nothing
  RandomGenerator fresh(3);
  for (int i = 0; i < 100; ++i) fresh.Next();
  EXPECT_EQ(random.Next(), fresh.Next());
}

}  // namespace
}  // namespace korvel
