// The archive reader: header limits, the entry walk, and the decoding stages' corner cases.
#include "endgame/archive_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "endgame/archive_stages.h"
#include "endgame/archive_writer.h"

namespace korvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the eight bytes in front of an entry: kind, a zero byte, the name length in two bytes and
// the data length in four, both lowest byte first. Nothing is checked, so tests can state lengths
// out of limits: 1,200,002 is 0x124F82 and gives the bytes 82 4F 12 00.
Bytes Header(int kind, std::uint32_t nameLength, std::uint32_t dataLength) {
  return {static_cast<std::uint8_t>(kind),
          0,
          static_cast<std::uint8_t>(nameLength),
          static_cast<std::uint8_t>(nameLength >> 8),
          static_cast<std::uint8_t>(dataLength),
          static_cast<std::uint8_t>(dataLength >> 8),
          static_cast<std::uint8_t>(dataLength >> 16),
          static_cast<std::uint8_t>(dataLength >> 24)};
}

// AppendRawArchiveEntry takes data that is already encoded, and this prepares it. The check is an
// EXPECT because a fatal ASSERT cannot stand in a function that returns a value.
Bytes Compressed(const Bytes& bytes) {
  Bytes data;
  EXPECT_TRUE(EncodeArchiveData(bytes, data));
  return data;
}

// The size of the destination is its capacity. The buffer is not resized, so a test must size it
// beforehand, and bytes behind a shorter entry keep their values.
int Read(const Bytes& archive, const std::string& name, Bytes& out) {
  return ReadArchiveEntry(archive.data(), archive.size(), name, out.data(), out.size());
}

TEST(ArchiveReader, RejectsAnArchiveWhoseFirstHeaderIsOutOfLimits) {
  struct Case {
    const char* what;
    Bytes archive;
  };
  // The 513 name bytes are really present, so the length limit is broken without the archive being
  // short.
  Bytes longName = Header(1, 513, 0);
  longName.resize(longName.size() + 513, 'a');
  // Seven bytes are one short of a header, and 0xFFFFFFF0 read as a signed 32-bit number is -16.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"seven bytes", {1, 0, 1, 0, 0, 0, 0}},
      {"kind 0", Header(0, 2, 0)},
      {"kind 5", Header(5, 2, 0)},
      {"name longer than 512", longName},
      {"data longer than 1,200,001", Header(1, 2, 1'200'002)},
      {"negative data length", Header(1, 2, 0xFFFFFFF0u)},
  };
  for (const Case& c : cases) {
    Bytes out(16);
    EXPECT_EQ(Read(c.archive, "a", out), kArchiveInvalid) << c.what;
  }
}

TEST(ArchiveReader, AcceptsEveryFirstKindFromOneToFour) {
  for (int kind = 1; kind <= 4; ++kind) {
    Bytes archive;
    ASSERT_TRUE(AppendRawArchiveEntry(archive, kind, "a", Compressed({1, 2, 3})));
    Bytes out(3);
    EXPECT_EQ(Read(archive, "a", out), kArchiveEntryDecoded) << kind;
    EXPECT_EQ(out, (Bytes{1, 2, 3}));
  }
}

// Letter case is ignored but length is not: neither 2pc.cd nor 2pc.cdbx matches 2pc.cdb.
TEST(ArchiveReader, FindsEntriesByNameWithoutRegardToLetterCase) {
  Bytes archive;
  ASSERT_TRUE(AppendArchiveEntry(archive, "2pc.cdb", {2, 2}));
  ASSERT_TRUE(AppendArchiveEntry(archive, "3pc.cdb", {3, 3, 3}));
  // Later entries' kind bytes are not checked.
  ASSERT_TRUE(AppendRawArchiveEntry(archive, 0, "4pc.cdb", Compressed({4, 4, 4, 4})));
  // The buffer is reused. Each entry read is longer than the one before and covers its bytes, so
  // the zeros that remain show that nothing was written past the entry.
  Bytes out(8, 0);
  EXPECT_EQ(Read(archive, "2PC.CDB", out), kArchiveEntryDecoded);
  EXPECT_EQ(out, (Bytes{2, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Read(archive, "3Pc.cdb", out), kArchiveEntryDecoded);
  EXPECT_EQ(out, (Bytes{3, 3, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Read(archive, "4pc.cdb", out), kArchiveEntryDecoded);
  EXPECT_EQ(out, (Bytes{4, 4, 4, 4, 0, 0, 0, 0}));
  EXPECT_EQ(Read(archive, "5pc.cdb", out), kArchiveEntryNotFound);
  EXPECT_EQ(Read(archive, "2pc.cd", out), kArchiveEntryNotFound);
  EXPECT_EQ(Read(archive, "2pc.cdbx", out), kArchiveEntryNotFound);
}

TEST(ArchiveReader, SkipsAnEntryWithoutDataEvenWhenItsNameMatches) {
  Bytes archive;
  ASSERT_TRUE(AppendRawArchiveEntry(archive, 1, "x", {}));
  ASSERT_TRUE(AppendArchiveEntry(archive, "x", {9, 8, 7}));
  Bytes out(3);
  EXPECT_EQ(Read(archive, "x", out), kArchiveEntryDecoded);
  EXPECT_EQ(out, (Bytes{9, 8, 7}));
}

// A bad first header gives kArchiveInvalid, but a bad later one just ends the walk: the entry
// sought is not found, while the one in front of it still decodes.
TEST(ArchiveReader, StopsWalkingAtALaterHeaderOutOfLimitsOrPastTheEnd) {
  Bytes first;
  ASSERT_TRUE(AppendArchiveEntry(first, "a", {1}));
  struct Case {
    const char* what;
    Bytes tail;
  };
  Bytes truncated;
  ASSERT_TRUE(AppendArchiveEntry(truncated, "b", {2, 2, 2}));
  // The header now promises one byte more than the archive holds.
  truncated.pop_back();
  const std::vector<Case> cases = {
      {"name longer than 512", Header(1, 513, 1)},
      {"data longer than 1,200,001", Header(1, 2, 1'200'002)},
      {"negative data length", Header(1, 2, 0x80000000u)},
      {"entry running past the end", truncated},
      {"partial header", {1, 0, 2}},
  };
  for (const Case& c : cases) {
    Bytes archive = first;
    archive.insert(archive.end(), c.tail.begin(), c.tail.end());
    Bytes out(4);
    EXPECT_EQ(Read(archive, "b", out), kArchiveEntryNotFound) << c.what;
    EXPECT_EQ(Read(archive, "a", out), kArchiveEntryDecoded) << c.what;
  }
  // A first entry that runs past the end is not decoded either.
  Bytes shortFirst = first;
  // The header itself is within limits, so the result is "not found" and not kArchiveInvalid.
  shortFirst.pop_back();
  Bytes out(4);
  EXPECT_EQ(Read(shortFirst, "a", out), kArchiveEntryNotFound);
}

TEST(ArchiveReader, RejectsAnEntryLongerThanTheDestinationAndLeavesItAlone) {
  Bytes archive;
  ASSERT_TRUE(AppendArchiveEntry(archive, "a", Bytes(100, 5)));
  // The fill value shows whether a refused read writes anything; 99 bytes are one too few.
  Bytes out(99, 0xAB);
  EXPECT_EQ(Read(archive, "a", out), kArchiveEntryUndecodable);
  EXPECT_EQ(out, Bytes(99, 0xAB));
  Bytes exact(100, 0);
  EXPECT_EQ(Read(archive, "a", exact), kArchiveEntryDecoded);
  EXPECT_EQ(exact, Bytes(100, 5));
}

TEST(ArchiveReader, RejectsAnEntryWhoseStagesWouldOverflowTheWorkingBuffers) {
  // Stage 2 input: a long run that expands past 1,300,000 bytes.
  Bytes runs = {7, 7, 7};
  // Three equal literals start a run, each 255 adds that many copies and calls for another count,
  // and the 0 ends it: 3 + 5200 * 255 = 1,326,003 bytes.
  runs.insert(runs.end(), 5200, 255);
  runs.push_back(0);
  Bytes data = archive::ArithmeticEncode(runs);
  Bytes archive;
  ASSERT_TRUE(AppendRawArchiveEntry(archive, 1, "a", data));
  Bytes out(16);
  EXPECT_EQ(Read(archive, "a", out), kArchiveEntryUndecodable);
}

// Cuts the result to the size the decoder reports. A caller that expects a refusal has to pass ok,
// since the bytes alone do not tell.
Bytes DecodeRuns(const Bytes& in, std::size_t capacity = 4096, bool* ok = nullptr) {
  Bytes out(capacity);
  std::size_t size = 0;
  const bool decoded = archive::RunLengthDecode(in.data(), in.size(), out.data(), out.size(), size);
  if (ok) *ok = decoded;
  out.resize(size);
  return out;
}

// A literal equal to the two before it is followed by a count, and a count of 255 by another one.
// So x x x 1 x 2 gives 3 + 1 + 1 + 2 = 7 copies. In the leading-zeros case the second zero already
// completes a run, and the count 5 makes 2 + 5 = 7.
TEST(ArchiveStages, RunLengthDecodingReadsCountsAfterThreeEqualLiterals) {
  const std::uint8_t x = 'x', y = 'y';
  struct Case {
    const char* what;
    Bytes in;
    Bytes expected;
  };
  const std::vector<Case> cases = {
      {"count of two, then a literal", {x, x, x, 2, y}, {x, x, x, x, x, y}},
      {"counts 255 and 0 give 258 copies", {x, x, x, 255, 0}, Bytes(258, x)},
      {"count 0 is no copies", {x, x, x, 0, x}, {x, x, x, x}},
      {"three literals ending the input read no count", {x, x, x}, {x, x, x}},
      // After a run the latest two literals are still x, so one more x is followed by a count.
      {"count bytes are never literals", {x, x, x, 1, x, 2}, Bytes(7, x)},
      // The latest literal starts as 0 and the one before as 1: two leading zeros already
      // make a run, three leading ones do.
      {"leading zeros", {0, 0, 5}, Bytes(7, 0)},
      {"leading ones", {1, 1, 1, 0}, {1, 1, 1}},
      {"input ending after a count of 255", {x, x, x, 255}, Bytes(258, x)},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeRuns(c.in), c.expected) << c.what;
  bool ok = true;
  DecodeRuns({x, x, x, 255, 255}, 500, &ok);
  EXPECT_FALSE(ok) << "513 copies do not fit 500 bytes";
}

// The table starts as 0, 1, 2, 3 and so on. Index 1 gives 1 and moves it to the front; index 1
// then gives 0, index 0 gives 0 again, index 3 gives 3, and index 0 repeats it.
TEST(ArchiveStages, MoveToFrontDecodingMovesEachValueToTheFront) {
  const Bytes in = {1, 1, 0, 3, 0};
  Bytes out(in.size());
  std::size_t size = 0;
  ASSERT_TRUE(archive::MoveToFrontDecode(in.data(), in.size(), out.data(), out.size(), size));
  EXPECT_EQ(out, (Bytes{1, 0, 0, 3, 3}));
}

// Offers 64 output bytes and 64 links, and cuts the output to the size reported.
bool InverseSort(const Bytes& in, Bytes& out) {
  out.assign(64, 0);
  std::vector<std::uint32_t> links(64);
  std::size_t size = 0;
  const bool ok = archive::InverseBlockSort(in.data(), in.size(), out.data(), out.size(), links.data(),
                                            links.size(), size);
  out.resize(size);
  return ok;
}

TEST(ArchiveStages, InverseBlockSortUndoesTheSortWithItsEndMarker) {
  // "ab" plus marker: rotations "ab$", "b$a", "$ab" sort in that order (the marker last), so the
  // last column is marker, 'a', 'b'; output starts at row 1 and the marker is in row 0.
  Bytes out;
  // Layout: the length 2, highest byte first, without the marker; three column bytes, with 'Z'
  // filling the marker's place and not reaching the output; then the starting row 1 and the
  // marker's row 0, four bytes each.
  ASSERT_TRUE(InverseSort({0, 0, 0, 2, 'Z', 'a', 'b', 0, 0, 0, 1, 0, 0, 0, 0}, out));
  EXPECT_EQ(out, (Bytes{'a', 'b'}));
  // A block length of zero or below gives nothing.
  ASSERT_TRUE(InverseSort({0, 0, 0, 0}, out));
  EXPECT_TRUE(out.empty());
  // The length field reads as -2 when taken as signed.
  ASSERT_TRUE(InverseSort({0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3}, out));
  EXPECT_TRUE(out.empty());
}

// Two bytes and the marker make rows 0 to 2, so 3 is the first row number out of range in either
// trailer field.
TEST(ArchiveStages, InverseBlockSortRejectsBlocksThatDoNotFit) {
  Bytes out;
  EXPECT_FALSE(InverseSort({0, 0, 0}, out)) << "no length field";
  EXPECT_FALSE(InverseSort({0, 0, 0, 2, 'Z', 'a', 'b', 0, 0, 0, 1, 0, 0, 0}, out)) << "trailer cut short";
  EXPECT_FALSE(InverseSort({0, 0, 0, 2, 'Z', 'a', 'b', 0, 0, 0, 3, 0, 0, 0, 0}, out))
      << "first past the block";
  EXPECT_FALSE(InverseSort({0, 0, 0, 2, 'Z', 'a', 'b', 0, 0, 0, 1, 0, 0, 0, 3}, out))
      << "last past the block";
  EXPECT_FALSE(InverseSort({0x7F, 0xFF, 0xFF, 0xFF, 1, 2, 3}, out)) << "length beyond the input";
}

// The encoder puts a spare byte before the end symbol and the decoder drops it, so the data comes
// back whole. The size starts at 99 to show that the decoder sets it, also when nothing is
// decoded.
TEST(ArchiveStages, ArithmeticDecodingDropsTheLastByteBeforeTheEndSymbol) {
  const struct {
    Bytes coded;
    Bytes expected;
  } cases[] = {
      {archive::ArithmeticEncode({}), {}},  // one byte, then the end symbol
      {archive::ArithmeticEncode({200}), {200}},
      {archive::ArithmeticEncode({0, 255, 0}), {0, 255, 0}},
  };
  for (const auto& c : cases) {
    Bytes out(16);
    std::size_t size = 99;
    ASSERT_TRUE(archive::ArithmeticDecode(c.coded.data(), c.coded.size(), out.data(), out.size(), size));
    out.resize(size);
    EXPECT_EQ(out, c.expected);
  }
  // All-zero bits decode the end symbol at once: nothing decoded, nothing written.
  const Bytes zeros(4, 0);
  Bytes out(16);
  std::size_t size = 99;
  ASSERT_TRUE(archive::ArithmeticDecode(zeros.data(), zeros.size(), out.data(), out.size(), size));
  EXPECT_EQ(size, 0u);
}

// The destination is one byte short of the 1000 coded, and even on failure the reported size must
// stay within it.
TEST(ArchiveStages, ArithmeticDecodingStopsAtItsCapacity) {
  const Bytes coded = archive::ArithmeticEncode(Bytes(1000, 3));
  Bytes out(999);
  std::size_t size = 0;
  EXPECT_FALSE(archive::ArithmeticDecode(coded.data(), coded.size(), out.data(), out.size(), size));
  EXPECT_LE(size, out.size());
}

}  // namespace
}  // namespace korvel
