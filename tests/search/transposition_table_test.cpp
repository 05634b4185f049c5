#include "search/transposition_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

// An impossible table size must come back as a plain failure in the sanitizer build too, where the
// allocator would otherwise stop the process.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace korvel {
namespace {

// A key whose upper half (the entry's check) is `check`; with a one-bucket table every key shares
// the bucket, which is what the replacement tests need.
constexpr std::uint64_t KeyWithCheck(std::uint32_t check, std::uint32_t low = 0x1234u) {
  return (static_cast<std::uint64_t>(check) << 32) | low;
}

TTData Data(int depth, Bound bound, int age, Move move = 0x1C25u, int score = 17, int eval = -40) {
  TTData data;
  data.move = move;
  data.score = static_cast<std::int16_t>(score);
  data.staticEval = static_cast<std::int16_t>(eval);
  data.depth = static_cast<std::int8_t>(depth);
  data.bound = bound;
  data.age = static_cast<std::uint8_t>(age);
  return data;
}

bool Holds(const TranspositionTable& table, std::uint64_t key, int age) {
  TTData ignored;
  return table.Read(table.SelectSlot(key, age), ignored);
}

TEST(TranspositionTable, BucketCountIsTheLargestPowerOfTwoThatFits) {
  const struct {
    int megabytes;
    std::uint64_t buckets;
  } cases[] = {{128, 4194304}, {100, 2097152}, {3, 65536}, {1, 32768}, {0, 1}, {-7, 1}};
  for (const auto& c : cases) {
    TranspositionTable table;
    ASSERT_TRUE(table.Resize(c.megabytes)) << c.megabytes;
    EXPECT_EQ(table.BucketCount(), c.buckets) << c.megabytes;
    EXPECT_EQ(table.SizeMegabytes(), c.megabytes);
  }
}

TEST(TranspositionTable, ImpossibleSizeFailsAndLeavesNoArray) {
  TranspositionTable table;
  EXPECT_EQ(table.SizeMegabytes(), 128);
  ASSERT_TRUE(table.Resize(1));
  ASSERT_FALSE(table.Resize(INT_MAX));  // 2^45 buckets of 32 bytes: a pebibyte
  EXPECT_EQ(table.BucketCount(), 0u);
  EXPECT_EQ(table.SizeMegabytes(), INT_MAX);

  // Without an array every operation is a harmless miss.
  const std::uint64_t key = KeyWithCheck(5);
  table.Prefetch(key);
  table.Clear();
  const TTSlot slot = table.SelectSlot(key, 0);
  table.Write(slot, Data(3, kBoundExact, 0));
  EXPECT_FALSE(Holds(table, key, 0));

  ASSERT_TRUE(table.Resize(1));
  EXPECT_EQ(table.BucketCount(), 32768u);
}

TEST(TranspositionTable, WrittenEntryReadsBackFieldForField) {
  TranspositionTable table;
  ASSERT_TRUE(table.Resize(1));
  const TTData cases[] = {
      Data(1, kBoundExact, 0, 0x0001u, 0, 0),
      Data(127, kBoundLower, 63, 0xFFFFFFFFu, 32767, -32768),
      Data(-3, kBoundUpper, 31, 0x00A5B3C1u, -1998, kNoStaticEval),
  };
  std::uint32_t check = 1;
  for (const TTData& written : cases) {
    const std::uint64_t key = KeyWithCheck(check++, 0xABCDEF01u);
    table.Write(table.SelectSlot(key, written.age), written);
    TTData read;
    ASSERT_TRUE(table.Read(table.SelectSlot(key, written.age), read));
    EXPECT_EQ(read.move, written.move);
    EXPECT_EQ(read.score, written.score);
    EXPECT_EQ(read.staticEval, written.staticEval);
    EXPECT_EQ(read.depth, written.depth);
    EXPECT_EQ(read.bound, written.bound);
    EXPECT_EQ(read.age, written.age);
  }
}

TEST(TranspositionTable, OtherPositionsClearedEntriesAndCheckZeroAreMisses) {
  TranspositionTable table;
  ASSERT_TRUE(table.Resize(0));
  const std::uint64_t key = KeyWithCheck(0x9E3779B9u);
  table.Write(table.SelectSlot(key, 0), Data(4, kBoundExact, 0));
  EXPECT_TRUE(Holds(table, key, 0));
  EXPECT_FALSE(Holds(table, KeyWithCheck(0x9E3779BAu), 0));
  // Same low bits and same check: indistinguishable by design.
  EXPECT_TRUE(Holds(table, key ^ 0x40u, 0));

  table.Clear();
  EXPECT_FALSE(Holds(table, key, 0));

  // An empty entry must not pass for a stored score of a position whose check happens to be 0.
  const std::uint64_t zeroCheck = KeyWithCheck(0, 0x77u);
  EXPECT_FALSE(Holds(table, zeroCheck, 0));
  table.Write(table.SelectSlot(zeroCheck, 0), Data(4, kBoundExact, 0));
  EXPECT_FALSE(Holds(table, zeroCheck, 0));
}

TEST(TranspositionTable, StoredMoveSurvivesAMovelessRewriteOfTheSamePosition) {
  TranspositionTable table;
  ASSERT_TRUE(table.Resize(0));
  const std::uint64_t first = KeyWithCheck(11), second = KeyWithCheck(12);
  // Fill both entries so that a third position has to replace one.
  table.Write(table.SelectSlot(first, 0), Data(9, kBoundExact, 0, 0x111u));
  table.Write(table.SelectSlot(second, 0), Data(1, kBoundUpper, 0, 0x222u));

  TTData read;
  table.Write(table.SelectSlot(first, 0), Data(10, kBoundLower, 0, kNoMove, 55));
  ASSERT_TRUE(table.Read(table.SelectSlot(first, 0), read));
  EXPECT_EQ(read.move, 0x111u);
  EXPECT_EQ(read.score, 55);
  EXPECT_EQ(read.depth, 10);

  table.Write(table.SelectSlot(first, 0), Data(10, kBoundLower, 0, 0x333u));
  ASSERT_TRUE(table.Read(table.SelectSlot(first, 0), read));
  EXPECT_EQ(read.move, 0x333u);

  // A different position taking over an entry does not inherit the old move.
  const std::uint64_t third = KeyWithCheck(13);
  table.Write(table.SelectSlot(third, 0), Data(2, kBoundUpper, 0, kNoMove));
  ASSERT_TRUE(table.Read(table.SelectSlot(third, 0), read));
  EXPECT_EQ(read.move, kNoMove);
  EXPECT_FALSE(Holds(table, second, 0));  // the shallow bound went
}

TEST(TranspositionTable, FreeEntryOrSamePositionIsTakenBeforeAnyReplacement) {
  TranspositionTable table;
  ASSERT_TRUE(table.Resize(0));
  const std::uint64_t a = KeyWithCheck(21), b = KeyWithCheck(22);
  table.Write(table.SelectSlot(a, 0), Data(1, kBoundUpper, 0));
  table.Write(table.SelectSlot(b, 0), Data(60, kBoundExact, 0));  // the free entry, not a's
  EXPECT_TRUE(Holds(table, a, 0));
  EXPECT_TRUE(Holds(table, b, 0));
  // b lives in entry 1 and is found there even though a is worth less.
  table.Write(table.SelectSlot(b, 0), Data(61, kBoundExact, 0));
  TTData read;
  ASSERT_TRUE(table.Read(table.SelectSlot(b, 0), read));
  EXPECT_EQ(read.depth, 61);
  EXPECT_TRUE(Holds(table, a, 0));
}

// Keys spread over every bucket of a table, each with its own check, and the number of them found.
std::vector<std::uint64_t> KeysOverAllBuckets(const TranspositionTable& table, int count) {
  std::vector<std::uint64_t> keys;
  const std::uint64_t buckets = table.BucketCount();
  for (int i = 0; i < count; ++i)
    keys.push_back(KeyWithCheck(1000u + i, static_cast<std::uint32_t>(buckets * i / count)));
  return keys;
}
int HeldCount(const TranspositionTable& table, const std::vector<std::uint64_t>& keys) {
  int held = 0;
  for (const std::uint64_t key : keys) held += Holds(table, key, 3);
  return held;
}

// The table's memory is emptied by handing its pages back to the system rather than writing them;
// every way of emptying must still leave no entry behind, on every page, and the table must work
// as before afterwards. Sizes of one bucket, one page and several megabytes.
TEST(TranspositionTable, NoEntrySurvivesAClearOrAResize) {
  const struct {
    const char* name;
    int megabytes;
    int resizeTo;  // -1: Clear instead of Resize
  } cases[] = {
      {"clear, one bucket", 0, -1},         {"clear, 1 MB", 1, -1},
      {"clear, 8 MB", 8, -1},               {"resize to the same size", 8, 8},
      {"resize to a smaller size", 8, 1},   {"resize to a larger size", 1, 8},
      {"clear twice in a row", 2, -2},
  };
  for (const auto& c : cases) {
    TranspositionTable table;
    ASSERT_TRUE(table.Resize(c.megabytes)) << c.name;
    const int count = table.BucketCount() == 1 ? 2 : 4096;
    const std::vector<std::uint64_t> keys = KeysOverAllBuckets(table, count);
    for (const std::uint64_t key : keys) table.Write(table.SelectSlot(key, 3), Data(6, kBoundExact, 3));
    ASSERT_EQ(HeldCount(table, keys), count) << c.name;

    if (c.resizeTo >= 0) {
      ASSERT_TRUE(table.Resize(c.resizeTo)) << c.name;
    } else {
      table.Clear();
      if (c.resizeTo == -2) table.Clear();
    }
    EXPECT_EQ(HeldCount(table, keys), 0) << c.name;
    const std::vector<std::uint64_t> after = KeysOverAllBuckets(table, count);
    EXPECT_EQ(HeldCount(table, after), 0) << c.name;

    // Written again after the emptying, entries read back whole.
    for (const std::uint64_t key : after) table.Write(table.SelectSlot(key, 3), Data(7, kBoundLower, 3, 0x515u));
    EXPECT_EQ(HeldCount(table, after), count) << c.name;
    TTData read;
    ASSERT_TRUE(table.Read(table.SelectSlot(after.back(), 3), read)) << c.name;
    EXPECT_EQ(read.move, 0x515u) << c.name;
    EXPECT_EQ(read.depth, 7) << c.name;
  }
}

// A failed resize in between leaves nothing of the old array to find once a size succeeds again.
TEST(TranspositionTable, FailedResizeThenResizeFindsNoOldEntry) {
  TranspositionTable table;
  ASSERT_TRUE(table.Resize(2));
  const std::vector<std::uint64_t> keys = KeysOverAllBuckets(table, 1024);
  for (const std::uint64_t key : keys) table.Write(table.SelectSlot(key, 3), Data(6, kBoundExact, 3));
  ASSERT_FALSE(table.Resize(INT_MAX));
  EXPECT_EQ(HeldCount(table, keys), 0);
  ASSERT_TRUE(table.Resize(2));
  EXPECT_EQ(HeldCount(table, keys), 0);
}

struct Stored {
  int depth;
  Bound bound;
  int age;
};

TEST(TranspositionTable, FullBucketReplacesTheEntryWorthLeast) {
  const struct {
    const char* name;
    Stored first, second;
    int age;
    int replaced;  // 0 or 1
  } cases[] = {
      {"shallower goes", {5, kBoundExact, 10}, {3, kBoundExact, 10}, 10, 1},
      {"shallower goes from entry 0", {3, kBoundLower, 10}, {5, kBoundLower, 10}, 10, 0},
      {"bound goes before exact", {4, kBoundExact, 10}, {4, kBoundUpper, 10}, 10, 1},
      {"bound goes before exact from entry 0", {4, kBoundLower, 10}, {4, kBoundExact, 10}, 10, 0},
      {"exactness is worth 10 plies", {4, kBoundExact, 10}, {13, kBoundLower, 10}, 10, 1},
      {"exact 4 plies goes before a 15-ply bound", {4, kBoundExact, 10}, {15, kBoundLower, 10}, 10, 0},
      {"all equal: entry 0", {4, kBoundLower, 10}, {4, kBoundLower, 10}, 10, 0},
      {"previous search loses 4 plies", {5, kBoundLower, 9}, {2, kBoundLower, 10}, 10, 0},
      {"previous search keeps a 5-ply lead", {7, kBoundLower, 9}, {2, kBoundLower, 10}, 10, 1},
      {"two searches old goes", {60, kBoundExact, 8}, {1, kBoundUpper, 10}, 10, 0},
      {"age 63 is the previous search at age 0", {5, kBoundLower, 63}, {2, kBoundLower, 0}, 0, 0},
      {"age 62 is two searches before age 0", {40, kBoundExact, 62}, {1, kBoundLower, 63}, 0, 0},
      // After 64 searches the counter is back where it was: the old entry looks current.
      {"64 searches ago looks current", {5, kBoundLower, 7}, {2, kBoundLower, 7}, (7 + 64) % 64, 1},
  };
  for (const auto& c : cases) {
    TranspositionTable table;
    ASSERT_TRUE(table.Resize(0));
    const std::uint64_t a = KeyWithCheck(31), b = KeyWithCheck(32), newcomer = KeyWithCheck(33);
    table.Write(table.SelectSlot(a, c.first.age), Data(c.first.depth, c.first.bound, c.first.age));
    table.Write(table.SelectSlot(b, c.second.age), Data(c.second.depth, c.second.bound, c.second.age));
    table.Write(table.SelectSlot(newcomer, c.age), Data(1, kBoundUpper, c.age));
    EXPECT_TRUE(Holds(table, newcomer, c.age)) << c.name;
    EXPECT_EQ(Holds(table, a, c.age), c.replaced != 0) << c.name;
    EXPECT_EQ(Holds(table, b, c.age), c.replaced != 1) << c.name;
  }
}

TEST(TranspositionTable, BucketIsChosenByTheLowKeyBits) {
  TranspositionTable table;
  ASSERT_TRUE(table.Resize(1));  // 32768 buckets
  // Three positions in one bucket push one out; the same three spread over buckets all stay.
  for (const std::uint32_t lowStep : {0x8000u, 1u}) {
    table.Clear();
    std::uint64_t keys[3];
    for (int i = 0; i < 3; ++i) {
      keys[i] = KeyWithCheck(100 + i, 0x42u + lowStep * i);
      table.Write(table.SelectSlot(keys[i], 0), Data(5 + i, kBoundLower, 0));
    }
    int held = 0;
    for (const std::uint64_t key : keys) held += Holds(table, key, 0);
    EXPECT_EQ(held, lowStep == 1 ? 3 : 2) << lowStep;
  }
}

// Every field is derived from the check, so a reader that saw half of one write and half of
// another would notice.
TTData DerivedFrom(std::uint32_t check) {
  return Data(static_cast<std::int8_t>(check >> 3), static_cast<Bound>(check % 3), check % 64,
              check * 2654435761u, static_cast<std::int16_t>(check), static_cast<std::int16_t>(~check));
}

TEST(TranspositionTable, ThreadsSharingOneBucketNeverSeeAMixedEntry) {
  TranspositionTable table;
  ASSERT_TRUE(table.Resize(0));
  constexpr int kThreads = 2, kRounds = 200000;
  std::vector<int> mixed(kThreads, 0), hits(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::uint32_t state = 12345u + t;
      for (int i = 0; i < kRounds; ++i) {
        state = state * 1103515245u + 12345u;
        const std::uint32_t mine = 1 + (state >> 8) % 6;
        const TTData data = DerivedFrom(mine);
        table.Write(table.SelectSlot(KeyWithCheck(mine), data.age), data);
        const std::uint32_t other = 1 + (state >> 20) % 6;
        TTData read;
        if (!table.Read(table.SelectSlot(KeyWithCheck(other), 0), read)) continue;
        ++hits[t];
        const TTData expected = DerivedFrom(other);
        const bool whole = read.move == expected.move && read.score == expected.score &&
                           read.staticEval == expected.staticEval && read.depth == expected.depth &&
                           read.bound == expected.bound && read.age == expected.age;
        mixed[t] += !whole;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_GT(hits[t], 0);
    EXPECT_EQ(mixed[t], 0);
  }
}

}  // namespace
}  // namespace korvel
