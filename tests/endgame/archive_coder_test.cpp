// The arithmetic decoder rescales in strides; here a bit-by-bit rendering of the same coder
// checks that the strides give the very same bytes on streams of every kind.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "endgame/archive_model.h"
#include "endgame/archive_stages.h"
#include "endgame/archive_writer.h"

namespace korvel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace archive;

// One bit at a time, lowest bit of each byte first, zeros past the end; one rescaling step per
// loop turn. Stops after `limit` output bytes (false) like the decoder under test.
bool StepByStepDecode(const Bytes& in, std::size_t limit, Bytes& out) {
  out.clear();
  std::size_t bitIndex = 0;
  auto nextBit = [&]() -> std::int32_t {
    const std::size_t byte = bitIndex / 8;
    const std::int32_t bit = byte < in.size() ? (in[byte] >> (bitIndex % 8)) & 1 : 0;
    ++bitIndex;
    return bit;
  };
  AdaptiveModel model;
  ResetModel(model);
  std::int32_t value = 0;
  for (int i = 0; i < 16; ++i) value = 2 * value + nextBit();
  std::int32_t low = 0, high = kTopValue;
  std::size_t decoded = 0;
  for (;;) {
    const std::int32_t range = high - low + 1;
    const std::int32_t target = ((value - low + 1) * model.cumulative[0] - 1) / range;
    int symbol = 1;
    while (model.cumulative[symbol] > target) ++symbol;
    high = low + range * model.cumulative[symbol - 1] / model.cumulative[0] - 1;
    low = low + range * model.cumulative[symbol] / model.cumulative[0];
    for (;;) {
      if (high < kHalf) {
      } else if (low >= kHalf) {
        value -= kHalf, low -= kHalf, high -= kHalf;
      } else if (low >= kFirstQuarter && high < kThirdQuarter) {
        value -= kFirstQuarter, low -= kFirstQuarter, high -= kFirstQuarter;
      } else {
        break;
      }
      low = 2 * low;
      high = 2 * high + 1;
      value = 2 * value + nextBit();
    }
    if (symbol == kEndSymbol) break;
    if (++decoded > limit + 1) return false;
    out.push_back(static_cast<std::uint8_t>(model.byteOfSymbol[symbol]));
    UpdateModel(model, symbol);
  }
  if (!out.empty()) out.pop_back();  // the last byte before the end symbol is not data
  return true;
}

TEST(ArchiveCoder, StridedRescalingDecodesExactlyLikeSingleSteps) {
  std::mt19937 random(7);
  std::vector<Bytes> streams;
  // Coded streams of skewed data, which reach the model's halving many times over.
  for (const std::size_t size : {0, 1, 100, 20'000, 60'000}) {
    Bytes plain(size);
    for (auto& b : plain) b = static_cast<std::uint8_t>(random() % 5 == 0 ? random() % 256 : random() % 3);
    streams.push_back(ArithmeticEncode(plain));
  }
  // Arbitrary bytes, and runs of equal bytes, which stretch the rescaling to its extremes.
  for (const std::size_t size : {1, 2, 17, 300, 4'000}) {
    Bytes noise(size);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    streams.push_back(noise);
  }
  for (const std::uint8_t fill : {0x00, 0xFF, 0x55, 0xAA, 0x01, 0x80})
    for (const std::size_t size : {2, 9, 64, 1'000}) streams.push_back(Bytes(size, fill));

  constexpr std::size_t kLimit = 200'000;
  for (std::size_t s = 0; s < streams.size(); ++s) {
    Bytes expected;
    const bool expectedOk = StepByStepDecode(streams[s], kLimit, expected);
    Bytes out(kLimit);
    std::size_t size = 0;
    const bool ok = ArithmeticDecode(streams[s].data(), streams[s].size(), out.data(), out.size(), size);
    ASSERT_EQ(ok, expectedOk) << "stream " << s;
    if (!ok) continue;
    out.resize(size);
    EXPECT_EQ(out, expected) << "stream " << s;
  }
}

}  // namespace
}  // namespace korvel
