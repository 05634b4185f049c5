#include "commands/random_generator.h"

namespace korvel {

int RandomGenerator::RandomInRange(int a, int b) {
  if (b < a) return a;
  // At most 2^32 values, so n and the offset fit 64 bits and a + offset stays within [a, b].
  const std::uint64_t n = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
  const std::uint64_t offset = MultiplyAndReject(n, [this] { return Next(); });
  return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(offset));
}

}  // namespace korvel
