/*
 * Compresses bytes in five passes (run lengths, block sort, move-to-front, run lengths again,
 * arithmetic coding) and frames the result as an archive entry. Each pass takes a whole vector and
 * returns a new one; EncodeArchiveData chains them and checks sizes between them. Nothing tells
 * the reader which passes ran, so their order and starting states must match the decoding stages
 * exactly.
 */
#include "endgame/archive_writer.h"

#include "endgame/archive_format.h"
#include "endgame/archive_model.h"
#include "endgame/block_sort.h"

namespace korvel {
namespace archive {
namespace {

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Entry header fields use this order, the block's length and trailer the big-endian one; the two
// are not interchangeable.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Bits into bytes, lowest bit first; the last byte is padded with zeros, which is what the
// reader supplies past the end anyway.
class BitSink {
 public:
  explicit BitSink(std::vector<std::uint8_t>& out) : out_(out) {}
  void Put(int bit) {
    if (used_ == 0) out_.push_back(0);
    if (bit) out_.back() = static_cast<std::uint8_t>(out_.back() | (1u << used_));
    used_ = (used_ + 1) & 7;
  }
  // A bit followed by the opposite bits owed from earlier middle-half expansions.
  void PutWithPending(int bit, int& pending) {
    Put(bit);
    // With bit 0 and pending 2 this writes 0, 1, 1 and leaves pending at 0.
    for (; pending > 0; --pending) Put(!bit);
  }

 private:
  std::vector<std::uint8_t>& out_;
  int used_ = 0;
};

}  // namespace

std::vector<std::uint8_t> RunLengthEncode(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(bytes.size() + bytes.size() / 8 + 16);
  // Both sides start from the same two constants, so they agree on which literal is the third of a
  // run.
  int latest = kRunStartLatest;
  int previous = kRunStartPrevious;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t c = bytes[i++];
    out.push_back(c);
    if (c == latest && c == previous) {
      std::size_t copies = 0;
      while (i < bytes.size() && bytes[i] == c) ++copies, ++i;
      // The reader reads a count only when more input follows the third literal.
      if (i < bytes.size() || copies > 0) {
        // 300 further copies become 255, 45; exactly 255 become 255, 0, because the reader expects
        // another count after each 255.
        for (; copies >= kRunCountContinues; copies -= kRunCountContinues) out.push_back(kRunCountContinues);
        out.push_back(static_cast<std::uint8_t>(copies));
      }
    }
    previous = latest;
    latest = c;
  }
  return out;
}

// For "ba" the sorted rotations start at 1, 0, 2, giving the bytes b, b, a with first = 0 and last
// = 1; the second b stands in for the marker.
std::vector<std::uint8_t> BlockSortEncode(const std::vector<std::uint8_t>& bytes) {
  const std::vector<std::uint32_t> rotations = SortRotations(bytes);
  const std::size_t n = bytes.size();
  std::vector<std::uint8_t> out;
  out.reserve(n + kBlockLengthSize + 1 + kBlockTrailerSize);
  PutBigEndian32(out, static_cast<std::uint32_t>(n));
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  for (std::size_t r = 0; r <= n; ++r) {
    const std::uint32_t start = rotations[r];
    if (start == 1) first = static_cast<std::uint32_t>(r);
    if (start == 0) {
      last = static_cast<std::uint32_t>(r);
      // The marker's byte is never read; repeating its neighbour keeps runs unbroken.
      out.push_back(r > 0 ? out.back() : 0);
    } else {
      out.push_back(bytes[start - 1]);
    }
  }
  PutBigEndian32(out, first);
  PutBigEndian32(out, last);
  return out;
}

std::vector<std::uint8_t> MoveToFrontEncode(const std::vector<std::uint8_t>& bytes) {
  std::uint8_t table[256];
  for (int v = 0; v < 256; ++v) table[v] = static_cast<std::uint8_t>(v);
  std::vector<std::uint8_t> out(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The table stays a permutation of all byte values, so the search always ends. The input 2, 2,
    // 0 gives 2, 0, 1: repeats turn into zeros.
    int k = 0;
    while (table[k] != bytes[i]) ++k;
    for (int j = k; j > 0; --j) table[j] = table[j - 1];
    table[0] = bytes[i];
    out[i] = static_cast<std::uint8_t>(k);
  }
  return out;
}

std::vector<std::uint8_t> ArithmeticEncode(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> out;
  BitSink bits(out);
  AdaptiveModel model;
  ResetModel(model);
  std::int32_t low = 0;
  std::int32_t high = kTopValue;
  int pending = 0;
  auto encode = [&](int symbol) {
    const std::int32_t range = high - low + 1;
    // Computed before low, since both formulas need the old low.
    high = low + range * model.cumulative[symbol - 1] / model.cumulative[0] - 1;
    low = low + range * model.cumulative[symbol] / model.cumulative[0];
    for (;;) {
      if (high < kHalf) {
        bits.PutWithPending(0, pending);
      } else if (low >= kHalf) {
        bits.PutWithPending(1, pending);
        low -= kHalf;
        high -= kHalf;
      } else if (low >= kFirstQuarter && high < kThirdQuarter) {
        // The interval straddles the middle, so the next bit is still open; only its being
        // followed by an opposite one is certain. From 0x6000..0x9FFF two such steps reach
        // 0x0000..0xFFFF with pending at 2.
        ++pending;
        low -= kFirstQuarter;
        high -= kFirstQuarter;
      } else {
        break;
      }
      low = 2 * low;
      // high is inclusive, so a 1 is shifted in where low gets a 0.
      high = 2 * high + 1;
    }
  };
  auto encodeByte = [&](std::uint8_t c) {
    const int symbol = model.symbolOfByte[c];
    encode(symbol);
    // Updated only after coding, as the decoder can adapt only once it knows the symbol.
    UpdateModel(model, symbol);
  };
  for (const std::uint8_t c : bytes) encodeByte(c);
  encodeByte(0);  // the reader drops the last byte before the end symbol
  encode(kEndSymbol);
  // Two more bits single out a value inside the final interval; the zeros the reader supplies
  // after them keep it there.
  ++pending;
  // Writes 01 (a quarter) when low is below it, as high is then at least half; otherwise 10
  // (half), which lies between low and high.
  bits.PutWithPending(low < kFirstQuarter ? 0 : 1, pending);
  return out;
}

}  // namespace archive

bool EncodeArchiveData(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& data) {
  using namespace archive;
  if (bytes.size() > kWorkSize) return false;
  const std::vector<std::uint8_t> runs = RunLengthEncode(bytes);
  if (runs.size() > kWorkSize || runs.size() > 0x7FFFFFFFu) return false;
  const std::vector<std::uint8_t> block = BlockSortEncode(runs);
  if (block.size() > kWorkSize) return false;
  // Move-to-front keeps the length, so only the run-length result needs checking.
  const std::vector<std::uint8_t> coded = RunLengthEncode(MoveToFrontEncode(block));
  if (coded.size() > kWorkSize) return false;
  std::vector<std::uint8_t> result = ArithmeticEncode(coded);
  if (static_cast<std::int64_t>(result.size()) > kMaxDataLength) return false;
  // Reached only on success, so a failure leaves the caller's data as it was.
  data.swap(result);
  return true;
}

bool AppendRawArchiveEntry(std::vector<std::uint8_t>& archive, int kind, std::string_view name,
                           const std::vector<std::uint8_t>& data) {
  using namespace archive;
  if (name.size() + 1 > kMaxNameLength || static_cast<std::int64_t>(data.size()) > kMaxDataLength)
    return false;
  archive.push_back(static_cast<std::uint8_t>(kind));
  archive.push_back(0);  // spare
  // The stored length counts the terminating zero: "2pc.cdb" is stored as 8.
  PutLittleEndian(archive, static_cast<std::uint32_t>(name.size() + 1), 2);
  PutLittleEndian(archive, static_cast<std::uint32_t>(data.size()), 4);
  archive.insert(archive.end(), name.begin(), name.end());
  archive.push_back(0);
  archive.insert(archive.end(), data.begin(), data.end());
  return true;
}

bool AppendArchiveEntry(std::vector<std::uint8_t>& archive, std::string_view name,
                        const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> data;
  // A failed compression stops here, before the archive is touched.
  return EncodeArchiveData(bytes, data) && AppendRawArchiveEntry(archive, 1, name, data);
}

}  // namespace korvel
