#include "endgame/archive_stages.h"

#include <cstring>

#include "endgame/archive_format.h"
#include "endgame/archive_model.h"

namespace korvel::archive {
namespace {

// Bits of the compressed data, lowest bit of each byte first; zeros once the data are used up,
// since the coder looks a few bits past the end of a correctly encoded stream.
class BitSource {
 public:
  BitSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::int32_t Next() {
    if (byte_ >= size_) return 0;
    const std::int32_t bit = (data_[byte_] >> bit_) & 1;
    if (++bit_ == 8) {
      bit_ = 0;
      ++byte_;
    }
    return bit;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t byte_ = 0;
  int bit_ = 0;
};

std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

bool ArithmeticDecode(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t capacity,
                      std::size_t& outSize) {
  outSize = 0;
  AdaptiveModel model;
  ResetModel(model);
  BitSource bits(in, size);
  std::int32_t value = 0;
  for (int i = 0; i < 16; ++i) value = 2 * value + bits.Next();
  std::int32_t low = 0;
  std::int32_t high = kTopValue;
  int held = -1;  // the latest decoded byte, written only once another one follows it
  for (;;) {
    // low <= value <= high holds throughout for any input, so every product below stays under
    // 2^31 and the scan finds a symbol; the bound on the scan is there all the same.
    const std::int32_t range = high - low + 1;
    const std::int32_t target = ((value - low + 1) * model.cumulative[0] - 1) / range;
    int symbol = 1;
    while (symbol < kEndSymbol && model.cumulative[symbol] > target) ++symbol;
    high = low + range * model.cumulative[symbol - 1] / model.cumulative[0] - 1;
    low = low + range * model.cumulative[symbol] / model.cumulative[0];
    for (;;) {
      if (high < kHalf) {
        // both in the lower half: nothing to take away
      } else if (low >= kHalf) {
        value -= kHalf;
        low -= kHalf;
        high -= kHalf;
      } else if (low >= kFirstQuarter && high < kThirdQuarter) {
        value -= kFirstQuarter;
        low -= kFirstQuarter;
        high -= kFirstQuarter;
      } else {
        break;
      }
      low = 2 * low;
      high = 2 * high + 1;
      value = 2 * value + bits.Next();
    }
    if (symbol == kEndSymbol) return true;
    if (held >= 0) {
      if (outSize == capacity) return false;
      out[outSize++] = static_cast<std::uint8_t>(held);
    }
    held = model.byteOfSymbol[symbol];
    UpdateModel(model, symbol);
  }
}

bool RunLengthDecode(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t capacity,
                     std::size_t& outSize) {
  outSize = 0;
  int latest = kRunStartLatest;
  int previous = kRunStartPrevious;
  auto emit = [&](std::uint8_t c, std::size_t copies) {
    if (copies > capacity - outSize) return false;
    std::memset(out + outSize, c, copies);
    outSize += copies;
    return true;
  };
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t c = in[i++];
    if (!emit(c, 1)) return false;
    if (c == latest && c == previous && i < size) {
      std::size_t count = in[i++];
      while (count == kRunCountContinues) {
        if (!emit(c, kRunCountContinues)) return false;
        // A stream may end right after a count of 255; there is then nothing more to add.
        count = i < size ? in[i++] : 0;
      }
      if (!emit(c, count)) return false;
    }
    previous = latest;
    latest = c;
  }
  return true;
}

bool MoveToFrontDecode(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t capacity,
                       std::size_t& outSize) {
  outSize = 0;
  if (size > capacity) return false;
  std::uint8_t table[256];
  for (int v = 0; v < 256; ++v) table[v] = static_cast<std::uint8_t>(v);
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t k = in[i];
    const std::uint8_t v = table[k];
    std::memmove(table + 1, table, k);
    table[0] = v;
    out[i] = v;
  }
  outSize = size;
  return true;
}

bool InverseBlockSort(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t capacity,
                      std::uint32_t* links, std::size_t linkCapacity, std::size_t& outSize) {
  outSize = 0;
  if (size < kBlockLengthSize) return false;
  const auto n = static_cast<std::int32_t>(ReadBigEndian32(in));
  if (n <= 0) return true;
  const auto length = static_cast<std::size_t>(n);
  // The block must hold the n + 1 transformed bytes and both trailer fields.
  if (size - kBlockLengthSize < length + 1 + kBlockTrailerSize) return false;
  if (length > capacity || length + 1 > linkCapacity) return false;
  const std::uint8_t* block = in + kBlockLengthSize;
  const std::uint32_t first = ReadBigEndian32(block + length + 1);
  const std::uint32_t last = ReadBigEndian32(block + length + 5);
  if (first > length || last > length) return false;

  // Sorted order of the block's bytes, with the end marker after every byte value: links[r] is
  // the position in the block of the r-th smallest symbol, ties kept in block order.
  std::size_t start[256] = {};
  for (std::size_t j = 0; j <= length; ++j)
    if (j != last) ++start[block[j]];
  std::size_t running = 0;
  for (int v = 0; v < 256; ++v) {
    const std::size_t count = start[v];
    start[v] = running;
    running += count;
  }
  std::size_t markerStart = running;  // equals length
  for (std::size_t j = 0; j <= length; ++j) {
    if (j == last)
      links[markerStart++] = static_cast<std::uint32_t>(j);
    else
      links[start[block[j]]++] = static_cast<std::uint32_t>(j);
  }
  std::uint32_t i = first;
  for (std::size_t k = 0; k < length; ++k) {
    out[k] = block[i];
    i = links[i];
  }
  outSize = length;
  return true;
}

}  // namespace korvel::archive
