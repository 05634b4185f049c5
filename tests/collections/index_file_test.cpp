// The index file read back as it was written, and every damage to it refused rather than trusted:
// each cut, each changed byte of the header's counts, records that contradict each other.
#include "collections/index_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "collection_support.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::TempFolder;

// Builds an index from an opened collection rather than from a file: "-" keeps the opening from
// reading or writing one, so what the tests compare against hasn't been through the reader under
// test. Of each game only its reading goes in; the tags stay behind.
CollectionIndex SmallIndex() {
  TempFolder folder;
  const Collection collection =
      testing::Opened(std::string(KORVEL_TEST_DATA) + "/collections/small.pdn", "-");
  CollectionIndex index;
  index.source = collection.source;
  for (const CollectionGame& game : collection.games) index.games.push_back(game.reading);
  index.positions = collection.positions;
  return index;
}

// The sizes are asserted first because the loop uses one index for both lists. A failed ASSERT
// leaves this helper only, and the calling test goes on.
void ExpectSame(const CollectionIndex& a, const CollectionIndex& b) {
  EXPECT_EQ(a.source, b.source);
  ASSERT_EQ(a.games.size(), b.games.size());
  for (std::size_t g = 0; g < a.games.size(); ++g) {
    EXPECT_EQ(a.games[g].plies, b.games[g].plies);
    EXPECT_EQ(a.games[g].status, b.games[g].status);
    EXPECT_EQ(a.games[g].refusal, b.games[g].refusal);
  }
  EXPECT_EQ(a.positions.keys, b.positions.keys);
  EXPECT_EQ(a.positions.firstOccurrence, b.positions.firstOccurrence);
  EXPECT_EQ(a.positions.occurrences, b.positions.occurrences);
}

TEST(IndexFile, ReadsBackWhatWasWrittenForItsSourceOnly) {
  const CollectionIndex index = SmallIndex();
  TempFolder folder;
  const std::string path = (folder.path() / "small.kci").string();
  ASSERT_TRUE(WriteIndexFile(path, index));
  // The file holds exactly these bytes, which lets the tests below damage them in memory without a
  // file for each case.
  EXPECT_EQ(testing::ReadWholeFile(path), IndexFileBytes(index));
  CollectionIndex read;
  ASSERT_EQ(ReadIndexFile(path, index.source, read), IndexFileResult::kRead);
  ExpectSame(read, index);
  // One nanosecond is enough to make the index stale.
  IndexSource other = index.source;
  other.modifiedNs += 1;
  EXPECT_EQ(ReadIndexFile(path, other, read), IndexFileResult::kStale);
  // Starts again from the true source, so that the game count is the only difference.
  other = index.source;
  other.gameCount += 1;
  EXPECT_EQ(ReadIndexFile(path, other, read), IndexFileResult::kStale);
  EXPECT_EQ(ReadIndexFile((folder.path() / "none.kci").string(), index.source, read),
            IndexFileResult::kMissing);
  // A folder exists at this path but can't be read as an index, so the answer is damaged, not
  // missing.
  EXPECT_EQ(ReadIndexFile(folder.path().string(), index.source, read), IndexFileResult::kDamaged);
}

TEST(IndexFile, RefusesEveryCutAndEveryChangedByte) {
  const CollectionIndex index = SmallIndex();
  const std::string bytes = IndexFileBytes(index);
  CollectionIndex read;
  // Runs from no bytes at all to one byte short of the whole. With no source given there is
  // nothing to be stale against, so damage is the one right answer.
  for (std::size_t length = 0; length < bytes.size(); ++length)
    ASSERT_EQ(ReadIndexBytes(bytes.substr(0, length), std::nullopt, read), IndexFileResult::kDamaged)
        << length;
  // Past the version word: a change there is either another source (stale) or damage.
  for (std::size_t at = 12; at < bytes.size(); ++at) {
    std::string changed = bytes;
    // Flipping a bit with XOR always gives a different byte, whatever stood there: 0x41 becomes
    // 0x61, and 0x61 becomes 0x41. Assigning a fixed value could leave a byte as it was.
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    const IndexFileResult result = ReadIndexBytes(changed, index.source, read);
    ASSERT_TRUE(result == IndexFileResult::kDamaged || result == IndexFileResult::kStale) << at;
  }
}

// Records that contradict each other, each with the hash mended so that only the check behind it
// can refuse it.
TEST(IndexFile, RefusesRecordsThatContradictEachOther) {
  const CollectionIndex good = SmallIndex();
  // The cases below write to the first two keys and the last one, and need these to be different
  // entries.
  ASSERT_GE(good.positions.keys.size(), 3u);
  // Each lambda captures nothing, so it converts to a plain function pointer. Game indexes count
  // from 0: index 4 is the file's fifth game, which the reader refuses. Giving it a position and
  // marking it as read are thus both contradictions, seen from either side.
  const struct {
    const char* fault;
    void (*damage)(CollectionIndex&);
  } cases[] = {
      {"keys out of order", [](CollectionIndex& i) { std::swap(i.positions.keys[0], i.positions.keys[1]); }},
      {"a key twice", [](CollectionIndex& i) { i.positions.keys[1] = i.positions.keys[0]; }},
      {"a square of both sides",
       [](CollectionIndex& i) { i.positions.keys[0].white |= i.positions.keys[0].black; }},
      {"a king on no piece", [](CollectionIndex& i) { i.positions.keys.back().kings = ~0u; }},
      {"a position without a game", [](CollectionIndex& i) { i.positions.firstOccurrence[1] = 0; }},
      {"a game past the list", [](CollectionIndex& i) { i.positions.occurrences[0].game = 1000; }},
      {"a refused game's position", [](CollectionIndex& i) { i.positions.occurrences[0].game = 4; }},
      {"a ply past the game", [](CollectionIndex& i) { i.positions.occurrences[0].ply = 2000; }},
      {"a move past any list", [](CollectionIndex& i) { i.positions.occurrences[0].nextMove = 200; }},
      {"a game twice in one position",
       [](CollectionIndex& i) {
         // The start position: four games of the file begin there.
         std::size_t k = 0;
         while (i.positions.firstOccurrence[k + 1] - i.positions.firstOccurrence[k] < 2) ++k;
         // The occurrences of key k run from firstOccurrence[k] up to, not including,
         // firstOccurrence[k + 1]. If these began 0, 1, 5, the loop would pass key 0 with one
         // occurrence and stop at key 1 with four; occurrence 2 would then take the game of
         // occurrence 1.
         const std::uint32_t first = i.positions.firstOccurrence[k];
         i.positions.occurrences[first + 1].game = i.positions.occurrences[first].game;
       }},
      {"a game without its start", [](CollectionIndex& i) { i.games[4].status = PdnGameStatus::kRead; }},
      {"a refusal without its game",
       [](CollectionIndex& i) { i.games[0].status = PdnGameStatus::kIllegalMove; }},
      {"a game longer than a record holds", [](CollectionIndex& i) { i.games[0].plies = 3000; }},
  };
  CollectionIndex read;
  for (const auto& c : cases) {
    // A fresh copy each time, so that every case carries its own fault alone.
    CollectionIndex damaged = good;
    c.damage(damaged);
    std::string bytes = IndexFileBytes(damaged);
    // Asserted because bytes with a wrong hash would be refused for that reason, and the case
    // would pass without reaching the check it is meant for.
    ASSERT_TRUE(MendIndexHash(bytes));
    EXPECT_EQ(ReadIndexBytes(bytes, std::nullopt, read), IndexFileResult::kDamaged) << c.fault;
  }
}

}  // namespace
}  // namespace korvel
