// Writing then reading entries gives back the bytes, for data shaped to hit each stage's corners.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "endgame/archive_reader.h"
#include "endgame/archive_writer.h"

namespace korvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The standard fixes the sequence mt19937 yields for a seed, so a failing case repeats with the
// same bytes. Values run from 0 to alphabet - 1; alphabet must be at least 1, and up to 256 the
// cast loses nothing.
Bytes RandomBytes(std::size_t size, int alphabet, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % alphabet);
  return bytes;
}

// Joins the runs in order: {{7, 1}, {9, 3}} becomes 7 9 9 9.
Bytes Runs(std::initializer_list<std::pair<int, std::size_t>> runs) {
  Bytes bytes;
  for (const auto& [value, length] : runs)
    bytes.insert(bytes.end(), length, static_cast<std::uint8_t>(value));
  return bytes;
}

Bytes RoundTrip(const Bytes& bytes) {
  Bytes archive;
  EXPECT_TRUE(AppendArchiveEntry(archive, "data.cdb", bytes));
  // The 16 spare bytes give the reader more room than the data needs, so a write past the end
  // lands on the 0xEE filler and shows up below.
  Bytes back(bytes.size() + 16, 0xEE);
  EXPECT_EQ(ReadArchiveEntry(archive.data(), archive.size(), "data.cdb", back.data(), back.size()),
            kArchiveEntryDecoded);
  // The bytes past the decoded length are the caller's and stay as they were.
  for (std::size_t i = bytes.size(); i < back.size(); ++i) EXPECT_EQ(back[i], 0xEE) << i;
  back.resize(bytes.size());
  return back;
}

TEST(ArchiveRoundTrip, GivesBackTheBytesForEveryShapeOfData) {
  const std::vector<std::pair<std::string, Bytes>> cases = {
      {"empty", {}},
      {"one byte", {42}},
      {"two zeros", {0, 0}},
      {"three zeros at the start", {0, 0, 0}},
      {"three ones at the start", {1, 1, 1}},
      {"run ending the data", Runs({{7, 1}, {9, 3}})},
      {"run of 257 copies", Runs({{5, 257}})},
      {"run of 258 copies", Runs({{5, 258}})},
      {"run of 259 copies", Runs({{5, 259}, {6, 1}})},
      {"run of 513 copies", Runs({{200, 513}, {1, 2}})},
      {"runs of exactly three", Runs({{1, 3}, {2, 3}, {1, 3}, {2, 3}, {3, 3}})},
      {"all byte values",
       [] {
         // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not
         // end.
         Bytes b;
         for (int v = 0; v < 256; ++v) b.push_back(static_cast<std::uint8_t>(v));
         return b;
       }()},
      {"long zero run", Bytes(300'000, 0)},
      {"random bytes", RandomBytes(70'000, 256, 1)},
      {"random two-bit values", RandomBytes(200'000, 4, 2)},
      {"skewed table-like data",
       [] {
         // Values 0 to 2 with every fifth byte cleared: zeros make up about 1/5 + 4/5 * 1/3, or
         // 47%.
         Bytes b = RandomBytes(400'000, 3, 3);
         for (std::size_t i = 0; i < b.size(); i += 5) b[i] = 0;
         return b;
       }()},
  };
  for (const auto& [name, bytes] : cases) {
    // Also names the case in failures raised inside RoundTrip.
    SCOPED_TRACE(name);
    EXPECT_EQ(RoundTrip(bytes), bytes);
  }
}

TEST(ArchiveRoundTrip, RefusesDataBeyondTheReadersLimits) {
  Bytes data;
  // A single long run codes briefly, so this refusal comes from the length of the data itself.
  EXPECT_FALSE(EncodeArchiveData(Bytes(1'300'001, 0), data));
  // Random bytes do not compress: the coded stream would exceed the longest entry.
  EXPECT_FALSE(EncodeArchiveData(RandomBytes(1'250'000, 256, 4), data));
  Bytes archive;
  // The data is empty, leaving the 512-character name as the reason to refuse.
  EXPECT_FALSE(AppendRawArchiveEntry(archive, 1, std::string(512, 'n'), {}));
  EXPECT_TRUE(archive.empty());
}

}  // namespace
}  // namespace korvel
