/*
 * Checks a chained hash table of opening positions through its own functions: adding, looking up,
 * removing and visiting, without an engine or a file. Keys are built so that a test picks the slot
 * and so decides whether positions share a chain. Every test starts with an empty book and a
 * message sink that collects what the book reports, so the wording and the silence of edits are
 * checked along with the values. The sink is shared program state, set before a test and replaced
 * after it.
 */
#include "book/opening_book.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/show_message.h"

namespace korvel {
namespace {

// Keys in one slot differ only above bit 16.
constexpr std::uint64_t KeyIn(int slot, std::uint32_t high, std::uint16_t mid = 0x5A5A) {
  // The slot takes 17 bits: its low 16 are the key's low 16, and its top bit becomes bit 16, which
  // the mask 0xFFFE clears in mid. Slot 0x1F00F gives low bits 0xF00F and bit 16 set, and the
  // messages show it as 126991.
  return (static_cast<std::uint64_t>(high) << 32) |
         (static_cast<std::uint64_t>((mid & 0xFFFE) | (slot >> 16)) << 16) |
         static_cast<std::uint64_t>(slot & 0xFFFF);
}

class OpeningBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageSink([this](const std::string& text) { messages.push_back(text); });
  }
  // The sink's lambda holds this, so it must be replaced before the fixture and its vector are
  // destroyed.
  void TearDown() override { SetMessageSink(nullptr); }

  std::unique_ptr<OpeningBook> book = std::make_unique<OpeningBook>();
  std::vector<std::string> messages;
};

TEST_F(OpeningBookTest, NewBookIsEmpty) {
  EXPECT_EQ(book->positionCount, 0);
  EXPECT_EQ(book->poolUsed, 0);
  EXPECT_EQ(BookValue(*book, KeyIn(0, 0)), kNoBookValue);
  EXPECT_EQ(BookValue(*book, KeyIn(77, 0x12345678)), kNoBookValue);
  int visited = 0;
  ForEachBookPosition(*book, [&](std::uint64_t, int) { ++visited; });
  EXPECT_EQ(visited, 0);
}

TEST_F(OpeningBookTest, AddingAgainChangesTheValueAndZeroStepsTowardZero) {
  const std::uint64_t key = KeyIn(0x1F00F, 0xCAFEF00D);
  AddBookPosition(*book, key, 1, false);
  AddBookPosition(*book, key, 1, false);
  AddBookPosition(*book, key, 0, false);
  EXPECT_EQ(BookValue(*book, key), 1);
  EXPECT_EQ(book->positionCount, 1);
  const std::vector<std::string> expected = {
      "Position Added. 126991\nValue 1",
      "Position Exists. 126991\nValue was 1 now 2",
      "Position Exists. 126991\nValue was 2 now 1",
  };
  EXPECT_EQ(messages, expected);

  // A nonzero value is added to the stored one, as 2 and -5 give -3. Adding 0 instead moves the
  // value one step toward zero, so 4, 0, 0 gives 2, and a value already at 0 stays there.
  const struct {
    std::vector<int> adds;
    int value;
  } cases[] = {
      {{0}, 0}, {{0, 0}, 0}, {{-3, 0}, -2}, {{-1, 0, 0}, 0}, {{2, -5}, -3}, {{1, -1}, 0}, {{4, 0, 0}, 2},
  };
  // A new high part for each case gives it a position of its own, though all of them chain in slot
  // 500.
  std::uint32_t high = 1;
  for (const auto& c : cases) {
    const std::uint64_t other = KeyIn(500, high++);
    for (const int value : c.adds) AddBookPosition(*book, other, value, true);
    EXPECT_EQ(BookValue(*book, other), c.value) << high;
  }
}

TEST_F(OpeningBookTest, SilentEditsShowNothing) {
  const std::uint64_t key = KeyIn(9, 9);
  AddBookPosition(*book, key, 1, true);
  AddBookPosition(*book, key, 1, true);
  RemoveBookPosition(*book, key, true);
  // The position is already gone here, so this covers the silent form of the absent case.
  RemoveBookPosition(*book, key, true);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(book->positionCount, 0);
}

TEST_F(OpeningBookTest, PositionsAreToldApartByEveryKeyBit) {
  const std::uint64_t base = KeyIn(0x0ABCD, 0x01020304, 0x4444);
  AddBookPosition(*book, base, 5, true);
  for (int bit = 0; bit < 64; ++bit) {
    // Flipping bits 0 to 16 leads to another slot, which is empty. Flipping a higher bit stays in
    // the occupied slot, where only comparing the rest of the key can tell the positions apart.
    EXPECT_EQ(BookValue(*book, base ^ (std::uint64_t{1} << bit)), kNoBookValue) << bit;
  }
  EXPECT_EQ(BookValue(*book, base), 5);
}

TEST_F(OpeningBookTest, RemovingAnyChainEntryKeepsTheRestReachable) {
  const int slot = 0x10203;
  const std::uint64_t keys[] = {KeyIn(slot, 1), KeyIn(slot, 2), KeyIn(slot, 3), KeyIn(slot, 4)};
  for (int removed = 0; removed < 4; ++removed) {
    auto fresh = std::make_unique<OpeningBook>();
    for (int i = 0; i < 4; ++i) AddBookPosition(*fresh, keys[i], 10 + i, true);
    // The first position sits in the slot's head and the other three in the pool, so the loop
    // removes the head, both middle entries and the tail in turn.
    EXPECT_EQ(fresh->poolUsed, 3);
    messages.clear();
    RemoveBookPosition(*fresh, keys[removed], false);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Position Removed. 66051\nValue was " + std::to_string(10 + removed));
    EXPECT_EQ(fresh->positionCount, 3);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(BookValue(*fresh, keys[i]), i == removed ? kNoBookValue : 10 + i) << removed << " " << i;
    }
    // The chain still takes new positions.
    AddBookPosition(*fresh, keys[removed], 50, true);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(BookValue(*fresh, keys[i]), i == removed ? 50 : 10 + i);
  }
}

TEST_F(OpeningBookTest, RemovingTheLastOrAnAbsentPosition) {
  const std::uint64_t key = KeyIn(42, 7);
  AddBookPosition(*book, key, -1, true);
  RemoveBookPosition(*book, key, false);
  RemoveBookPosition(*book, key, false);
  RemoveBookPosition(*book, KeyIn(43, 7), false);
  AddBookPosition(*book, KeyIn(44, 7), 1, true);
  RemoveBookPosition(*book, KeyIn(44, 8), false);  // same slot, another position
  const std::vector<std::string> expected = {
      "Position Removed. 42\nValue was -1",
      "Position does not exist. 42\n",
      "Position does not exist. 43\n",
      "Position does not exist. 44\n",
  };
  EXPECT_EQ(messages, expected);
  EXPECT_EQ(book->positionCount, 1);
  AddBookPosition(*book, key, 0, true);  // the emptied head takes it again
  // A stored 0 is a real value, distinct from kNoBookValue.
  EXPECT_EQ(BookValue(*book, key), 0);
}

TEST_F(OpeningBookTest, FullPoolRefusesNewPositionsEvenSilently) {
  // Every head and every pool entry taken: three layers of positions over the slots.
  const int total = kBookSlots + kBookPoolSize;
  // The first kBookSlots positions fill the heads with high part 1; later rounds reuse the slots
  // with high parts 2 and 3, each taking a pool entry.
  for (int n = 0; n < total; ++n) AddBookPosition(*book, KeyIn(n % kBookSlots, 1 + n / kBookSlots), 1, true);
  EXPECT_EQ(book->positionCount, total);
  EXPECT_EQ(book->poolUsed, kBookPoolSize);
  EXPECT_TRUE(messages.empty());

  const std::uint64_t extra = KeyIn(12345, 99);
  AddBookPosition(*book, extra, 1, true);
  // The add was silent, yet this message still appears: silence covers ordinary edits, not a lost
  // position.
  EXPECT_EQ(messages, std::vector<std::string>{"Book Full!"});
  EXPECT_EQ(BookValue(*book, extra), kNoBookValue);
  EXPECT_EQ(book->positionCount, total);

  // Positions already there can still change.
  AddBookPosition(*book, KeyIn(kBookSlots - 1, 2), 1, true);
  // High part 2 belongs to the second layer, so this changes a pool entry: 1 + 1 = 2.
  EXPECT_EQ(BookValue(*book, KeyIn(kBookSlots - 1, 2)), 2);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(OpeningBookTest, ValuesStayInRangeAndNeverLookEmpty) {
  const struct {
    std::vector<int> adds;
    int value;
  } cases[] = {
      {{32000, 1000}, 32767},     {{-32000, -1000}, -32768}, {{kNoBookValue}, -29999}, {{-29999, -1}, -29999},
      {{-20000, -10000}, -29999}, {{100000}, 32767},         {{-31000, 0}, -30999},    {{-30001, 1}, -29999},
  };
  std::uint32_t high = 1;
  for (const auto& c : cases) {
    const std::uint64_t key = KeyIn(1000, high++);
    for (const int value : c.adds) AddBookPosition(*book, key, value, true);
    EXPECT_EQ(BookValue(*book, key), c.value) << high;
  }
  EXPECT_EQ(book->positionCount, static_cast<int>(std::size(cases)));
  int visited = 0;
  ForEachBookPosition(*book, [&](std::uint64_t, int) { ++visited; });
  // An entry whose value looked empty would be skipped by the visit and make the counts differ.
  EXPECT_EQ(visited, book->positionCount);
}

TEST_F(OpeningBookTest, VisitGivesBackFullKeysSlotBySlot) {
  // Slots 5 and 0x10005 differ only in bit 16, so the visit must restore that bit from the slot
  // number. The order is by slot, then along the chain, not by time of adding: keys[0] went in
  // first but comes last.
  const std::uint64_t keys[] = {KeyIn(0x1FFFF, 3), KeyIn(5, 1), KeyIn(5, 2), KeyIn(0x10005, 1)};
  for (int i = 0; i < 4; ++i) AddBookPosition(*book, keys[i], i - 2, true);
  std::vector<std::pair<std::uint64_t, int>> seen;
  ForEachBookPosition(*book, [&](std::uint64_t key, int value) { seen.emplace_back(key, value); });
  const std::vector<std::pair<std::uint64_t, int>> expected = {
      {keys[1], -1}, {keys[2], 0}, {keys[3], 1}, {keys[0], -2}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace korvel
