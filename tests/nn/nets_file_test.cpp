// The nets file: reading (from memory and from files), its short-file outcomes, and writing back
// exactly what was read.
#include "nn/nets_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "nn/builtin_nets.h"
#include "nn/nn_test_support.h"
#include "support/process.h"

namespace korvel {
namespace {

// Takes complete nets files as byte vectors, cuts or patches them at offsets computed by LayoutOf,
// and checks how many nets load and which stay unloaded. A file holds net 0, a 36-byte header,
// three shared first-layer weight sets and one group of blocks per phase; each group yields two
// nets, so results go 0, 1, 3, 5, 7, 9. Tests that call ReadNetsFile themselves must add net 0 to
// the set first. The writer is checked in the other direction: it must reproduce the bytes, or
// refuse nets that the format cannot express.
std::vector<std::uint8_t> Builtin() {
  const auto bytes = BuiltinNetsBytes();
  return {bytes.begin(), bytes.end()};
}

// Byte offsets of the file's parts for the given sizes.
struct Layout {
  // For the built-in sizes these are: header 61402, sets 61438, phases at 216318, 233900, 251482
  // and 269064, end 278454.
  std::size_t header, sets, phase[4], end;
};
Layout LayoutOf(const nntest::NetSizes& s) {
  // A block is a 4-byte value count followed by 16-bit values, one row of weights per input plus
  // one of biases. For 121 inputs and 192 outputs that is 4 + 2 * 122 * 192 = 46852 bytes.
  auto block = [](std::size_t in, std::size_t out) { return 4 + 2 * (in + 1) * out; };
  Layout l{};
  // The leading 8 bytes are net 0's layer count and input count.
  l.header = 8 + block(121, 192) + block(192, 32) + block(32, 32) + block(32, 1);
  l.sets = l.header + 36;
  // The shared sets carry neither a count nor biases, only 121 rows of 16-bit weights for each
  // half width.
  std::size_t at = l.sets + 2 * 121 * (s.half[0] + s.half[1] + s.half[2]);
  // The first two phases both use set 0, the third set 1 and the last set 2; the second-layer
  // sizes follow the same index.
  const int set[4] = {0, 0, 1, 2};
  for (int p = 0; p < 4; ++p) {
    l.phase[p] = at;
    at += block(2 * s.half[set[p]], s.second[set[p]]) + block(s.second[set[p]], 32) + block(32, 1);
  }
  l.end = at;
  return l;
}

TEST(NetsFile, BuiltinCopyReadsCompletely) {
  const auto bytes = Builtin();
  EXPECT_EQ(bytes.size(), 278454u);
  EXPECT_EQ(LayoutOf(nntest::kBuiltinSizes).end, bytes.size());
  NetSet set;
  nntest::AddNet0(set);
  NetsReader reader(bytes.data(), bytes.size());
  EXPECT_EQ(ReadNetsFile(set, reader), 9);
  EXPECT_EQ(reader.Consumed(), bytes.size());
  EXPECT_EQ(LoadedNetCount(set), 9);
  // Net 0 has its own width; the others are twice their half width, 2 * 256 for nets 1 to 6 and 2
  // * 128 for the last two.
  const std::uint32_t firstSizes[9] = {192, 512, 512, 512, 512, 512, 512, 256, 256};
  for (int n = 0; n < 9; ++n) {
    EXPECT_EQ(set[n].firstLayerSize, firstSizes[n]);
    EXPECT_EQ(set[n].layers[1].outputs, n == 0 ? 32u : 16u);
  }
}

TEST(NetsFile, WritingReadNetsReproducesTheFileByteForByte) {
  const std::vector<std::vector<std::uint8_t>> files = {
      Builtin(), nntest::RandomNetsFile(1, nntest::kBuiltinSizes, 1),
      nntest::RandomNetsFile(2, {{224, 224, 192}, {32, 32, 32}}, 0),
      nntest::RandomNetsFile(3, {{16, 64, 256}, {48, 16, 32}}, 1)};
  testing::TempFolder folder;
  for (std::size_t f = 0; f < files.size(); ++f) {
    NetSet set;
    ASSERT_EQ(nntest::LoadFromBytes(set, files[f]), 9) << f;
    const auto encoded = EncodeNetsFile(set);
    ASSERT_TRUE(encoded.has_value()) << f;
    EXPECT_TRUE(*encoded == files[f]) << f;
    // Every round overwrites the same path. The fourth file is shorter than the third, so a writer
    // that did not truncate would leave a tail and fail the comparison.
    const std::string path = (folder.path() / "out.knn").string();
    ASSERT_TRUE(WriteNetsFile(set, path));
    const std::string written = testing::ReadWholeFile(path);
    EXPECT_EQ(written, std::string(files[f].begin(), files[f].end())) << f;
  }
}

TEST(NetsFile, ReadsFromAnOpenFileLikeFromMemory) {
  const auto bytes = nntest::RandomNetsFile(12, nntest::kBuiltinSizes, 1);
  testing::TempFolder folder;
  const std::string path = (folder.path() / "n.knn").string();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size() - 100, out);  // cut inside the last phase
  std::fclose(out);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  NetSet set;
  nntest::AddNet0(set);
  NetsReader reader(in);
  // The last phase ends in a 70-byte output block, so the missing 100 bytes also reach into the
  // block before it. Net 0 and three whole phases remain: 1 + 3 * 2 = 7.
  EXPECT_EQ(ReadNetsFile(set, reader), 7);
  std::fclose(in);
}

TEST(NetsFile, ShortFilesLoadWholePhasesOnly) {
  const nntest::NetSizes sizes = nntest::kBuiltinSizes;
  const auto bytes = nntest::RandomNetsFile(13, sizes, 1);
  const Layout l = LayoutOf(sizes);
  struct Case {
    std::size_t length;
    int result;
  };
  // Net 0 counts only once the whole header has been read, which is why a cut at l.header or
  // l.sets - 2 gives 0. From l.sets on it counts, and each complete phase adds two nets.
  const Case cases[] = {
      {0, 0},
      {1000, 0},               // inside net 0
      {l.header, 0},           // net 0 whole, no header
      {l.sets - 2, 0},         // the flags cut short
      {l.sets, 1},             // no shared sets
      {l.phase[0] - 1, 1},     // the last set one byte short
      {l.phase[0] + 5000, 1},  // inside the Early blocks
      {l.phase[1] + 10, 3},
      {l.phase[2] + 8000, 5},  // in the middle of the Mid blocks
      {l.phase[3], 7},
      {l.end - 1, 7},
      {l.end, 9},
      {bytes.size() + 0, 9},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::min(c.length, bytes.size()));
    NetSet set;
    EXPECT_EQ(nntest::LoadFromBytes(set, cut), c.result) << c.length;
    // A failure up to the header leaves net 0 alone in the set. After a good header all nine nets
    // exist, even those whose data never arrived.
    const int present = c.result == 0 ? 1 : 9;
    EXPECT_EQ(set.Size(), present) << c.length;
    // The loaded nets are always the first ones, with no gaps.
    for (int n = 0; n < set.Size(); ++n) EXPECT_EQ(set[n].loaded, n < c.result) << c.length << " net " << n;
  }
  // Trailing bytes are ignored.
  auto longer = bytes;
  longer.resize(bytes.size() + 77, 0xAB);
  NetSet set;
  EXPECT_EQ(nntest::LoadFromBytes(set, longer), 9);
}

TEST(NetsFile, RejectedHeadersLoadNothing) {
  const auto bytes = nntest::RandomNetsFile(14, nntest::kBuiltinSizes, 1);
  const Layout l = LayoutOf(nntest::kBuiltinSizes);
  // Overwrites one 32-bit field in a copy, so each case differs from a readable file in that field
  // alone.
  auto patched = [&](std::size_t offset, std::uint32_t value) {
    auto copy = bytes;
    std::memcpy(&copy[offset], &value, 4);
    return copy;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
  };
  // The count 23425 is one more than the 122 * 192 = 23424 values of net 0's first layer.
  // 0xFFFFFFF0 is a multiple of 16, so a divisibility check alone would accept it, and sizes
  // computed from it in 32 bits would overflow.
  const Case cases[] = {
      {"input count 120", patched(4, 120)},
      {"layer count 3", patched(0, 3)},
      {"a layer count that does not fit", patched(8, 23425)},
      {"version 3", patched(l.header + 4, 3)},
      {"another magic", patched(l.header, 0x50535251)},
      {"a half size not a multiple of 16", patched(l.header + 8, 100)},
      {"a half size beyond the accumulator", patched(l.header + 8, 1024)},
      {"an enormous second-layer size", patched(l.header + 20, 0xFFFFFFF0u)},
  };
  for (const Case& c : cases) {
    NetSet set;
    EXPECT_EQ(nntest::LoadFromBytes(set, c.file), 0) << c.what;
    EXPECT_EQ(set.Size(), 1) << c.what;
    EXPECT_FALSE(set[0].loaded) << c.what;
  }
  // Version 3: net 0's weights were read all the same.
  NetSet set;
  nntest::LoadFromBytes(set, patched(l.header + 4, 3));
  std::int16_t first;
  std::memcpy(&first, &bytes[12], 2);
  // Net 0's first weight sits at byte 12, after the two 4-byte counts and the block's own count.
  EXPECT_EQ(set[0].layers[0].Weights()[0], first);
}

// The file stores one net per phase and the other is derived from it, so any difference from the
// derived form would be lost on writing. Each case reloads a good set and breaks one such
// relation.
TEST(NetsFile, WriterRefusesNetsNotInTheDerivableForm) {
  testing::TempFolder folder;
  const std::string path = (folder.path() / "out.knn").string();
  NetSet set;
  nntest::LoadFromBytes(set, Builtin());
  set[6].layers[3].Biases()[0] += 1;  // W's output bias no longer the negation of B's
  EXPECT_FALSE(WriteNetsFile(set, path));
  // A refusal must leave no file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(path));

  nntest::LoadFromBytes(set, Builtin());
  set[4].layers[1].Weights()[17] += 1;  // W's layer 1 no longer B's with swapped halves
  EXPECT_FALSE(EncodeNetsFile(set).has_value());

  nntest::LoadFromBytes(set, Builtin());
  // Net 3 draws on the same stored set as net 1, so one copy could not represent both after this
  // edit.
  set[3].layers[0].Weights()[5] += 1;  // EarlyMid's first layer differs from the shared set
  EXPECT_FALSE(EncodeNetsFile(set).has_value());

  nntest::LoadFromBytes(set, Builtin());
  set[8].loaded = false;
  EXPECT_FALSE(EncodeNetsFile(set).has_value());

  nntest::MakeUnsharedRandomSet(set, 3, nntest::kBuiltinSizes, true);  // separately trained W nets
  EXPECT_FALSE(EncodeNetsFile(set).has_value());

  nntest::LoadFromBytes(set, Builtin());
  EXPECT_FALSE(WriteNetsFile(set, (folder.path() / "missing" / "out.knn").string()));
  // The same set succeeds on a valid path, so the failure above came from the missing folder.
  EXPECT_TRUE(WriteNetsFile(set, path));
}

}  // namespace
}  // namespace korvel
