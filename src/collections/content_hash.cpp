#include "collections/content_hash.h"

#include <bit>
#include <cstring>

namespace korvel {
namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kSecondMultiplier = 0xC2B2AE3D27D4EB4Full;

std::uint64_t Mix(std::uint64_t state, std::uint64_t word) {
  state ^= word * kSecondMultiplier;
  return std::rotl(state, 29) * kMultiplier;
}

}  // namespace

std::uint64_t ContentHash(std::string_view bytes) {
  // Four lanes let the processor work on four words at once; they are folded together at the end.
  std::uint64_t lanes[4] = {bytes.size(), kMultiplier, kSecondMultiplier,
                            ~static_cast<std::uint64_t>(bytes.size())};
  std::size_t at = 0;
  for (; at + 32 <= bytes.size(); at += 32) {
    for (int lane = 0; lane < 4; ++lane) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + at + 8 * lane, 8);
      lanes[lane] = Mix(lanes[lane], word);
    }
  }
  std::uint64_t state = lanes[0];
  for (int lane = 1; lane < 4; ++lane) state = Mix(state, lanes[lane]);
  for (; at < bytes.size(); ++at) state = Mix(state, static_cast<unsigned char>(bytes[at]));
  // A last scramble, so that similar texts do not give similar hashes.
  state ^= state >> 31;
  state *= kMultiplier;
  return state ^ (state >> 29);
}

}  // namespace korvel
