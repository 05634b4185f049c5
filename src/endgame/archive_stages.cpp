#include "endgame/archive_stages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "endgame/archive_format.h"
#include "endgame/archive_model.h"

namespace korvel::archive {
namespace {

constexpr std::array<std::uint8_t, 256> BuildReversedBytes() {
  std::array<std::uint8_t, 256> reversed{};
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 8; ++i)
      if ((b >> i) & 1) reversed[b] = static_cast<std::uint8_t>(reversed[b] | (1 << (7 - i)));
  return reversed;
}
constexpr std::array<std::uint8_t, 256> kReversedBytes = BuildReversedBytes();

// Bits of the compressed data in stream order (each byte lowest bit first), handed out several
// at a time with the earliest bit highest; zeros once the data are used up, since the coder
// looks a few bits past the end of a correctly encoded stream.
class BitStream {
 public:
  BitStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // The next `count` (0 to 16) bits.
  std::uint32_t Take(int count) {
    if (available_ < count) Refill();
    const std::uint32_t bits = count == 0 ? 0 : static_cast<std::uint32_t>(window_ >> (64 - count));
    window_ <<= count;
    available_ -= count;
    return bits;
  }

 private:
  void Refill() {
    for (; available_ <= 56; available_ += 8) {
      const std::uint8_t byte = next_ < size_ ? data_[next_] : 0;
      next_ += next_ < size_ ? 1 : 0;
      window_ |= std::uint64_t{kReversedBytes[byte]} << (56 - available_);
    }
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
  std::uint64_t window_ = 0;  // the next bits from the top down
  int available_ = 0;
};

// Looked at once in 65,536 steps of a long stage: often enough to stop within a millisecond.
inline bool Abandoned(const std::atomic<bool>* abandon, std::size_t step) {
  return (step & 0xFFFF) == 0 && abandon != nullptr && abandon->load(std::memory_order_relaxed);
}

std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

bool ArithmeticDecode(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t capacity,
                      std::size_t& outSize, const std::atomic<bool>* abandon) {
  outSize = 0;
  AdaptiveModel model;
  ResetModel(model);
  BitStream bits(in, size);
  std::uint32_t value = bits.Take(16);
  std::uint32_t low = 0;
  std::uint32_t high = kTopValue;
  int held = -1;  // the latest decoded byte, written only once another one follows it
  for (;;) {
    // low <= value <= high holds throughout for any input, so every product below stays under
    // 2^31 and the scan finds a symbol; the bound on the scan is there all the same.
    const std::uint32_t range = high - low + 1;
    const auto total = static_cast<std::uint32_t>(model.cumulative[0]);
    const std::uint32_t target = ((value - low + 1) * total - 1) / range;
    int symbol = 1;
    while (symbol<kEndSymbol&& static_cast<std::uint32_t>(model.cumulative[symbol])> target) ++symbol;
    high = low + range * static_cast<std::uint32_t>(model.cumulative[symbol - 1]) / total - 1;
    low = low + range * static_cast<std::uint32_t>(model.cumulative[symbol]) / total;

    // Rescaling, done in two strides rather than bit by bit. While low and high share their top
    // bit, the coder takes that half away and doubles: that shifts out every leading bit the two
    // share (value shares them too, lying between them). Then, while low is 01... and high
    // 10..., it takes the first quarter away and doubles, which maps x to Half + 2 (x - Half)
    // and cannot be followed by another shared top bit. Each doubling reads one new bit.
    const int shared = std::countl_zero(((low ^ high) << 16) | 0x8000u);  // 0 to 16
    const std::uint32_t fill = (1u << shared) - 1;
    low = (low << shared) & kTopValue;
    high = ((high << shared) | fill) & kTopValue;
    value = ((value << shared) | bits.Take(shared)) & kTopValue;
    const std::uint32_t straddling = low & ~high & 0x7FFFu;  // from bit 14 down: low 1, high 0
    const int expansions = std::min(std::countl_zero(~(straddling << 17)), 15);
    const std::uint32_t scale = 1u << expansions;
    low = (kHalf + (low - kHalf) * scale) & kTopValue;
    high = (kHalf + (high - kHalf) * scale + (scale - 1)) & kTopValue;
    value = (kHalf + (value - kHalf) * scale + bits.Take(expansions)) & kTopValue;

    if (symbol == kEndSymbol) return true;
    if (held >= 0) {
      if (outSize == capacity || Abandoned(abandon, outSize)) return false;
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
    if (k != 0) {  // most input bytes are 0: the front value again
      std::memmove(table + 1, table, k);
      table[0] = v;
    }
    out[i] = v;
  }
  outSize = size;
  return true;
}

bool InverseBlockSort(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t capacity,
                      std::uint32_t* links, std::size_t linkCapacity, std::size_t& outSize,
                      const std::atomic<bool>* abandon) {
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

  // Sorted order of the block's symbols, the end marker after every byte value, ties in block
  // order: the r-th smallest is at block position j. links[r] holds j and, in its low byte, the
  // byte at j, so the walk below reads one word per output byte.
  static_assert(kWorkSize < (std::size_t{1} << 24), "block positions must fit 24 bits");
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
    const std::uint32_t link = (static_cast<std::uint32_t>(j) << 8) | block[j];
    if (j == last)
      links[markerStart++] = link;
    else
      links[start[block[j]]++] = link;
  }
  // From position `first`, output its byte and go on at the position links[] gives for it.
  out[0] = block[first];
  std::uint32_t next = links[first];
  for (std::size_t k = 1; k < length; ++k) {
    if (Abandoned(abandon, k)) return false;
    out[k] = static_cast<std::uint8_t>(next);
    next = links[next >> 8];
  }
  outSize = length;
  return true;
}

}  // namespace korvel::archive
