// The aligned allocator reports memory it cannot have as a null result, like every allocation of
// the core, instead of throwing through the callers or handing out a block shorter than asked.
#include "nn/aligned_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace korvel {
namespace {

TEST(AlignedMemory, MemoryThatCannotBeHadIsANullResult) {
  // Sizes whose byte count does not fit a size_t: once they wrapped round to a tiny block.
  EXPECT_EQ(AllocateAligned<std::int16_t>(SIZE_MAX / 2 + 1), nullptr);
  EXPECT_EQ(AllocateAligned<std::uint64_t>(SIZE_MAX / 8 + 2), nullptr);
  EXPECT_EQ(AllocateAligned<std::int16_t>(SIZE_MAX), nullptr);
#if !defined(__SANITIZE_ADDRESS__)
  // A size that fits but no machine has (the address sanitizer stops the program on such a
  // request before the allocator can answer, so it is left out there).
  EXPECT_EQ(AllocateAligned<std::int16_t>(std::size_t{1} << 61), nullptr);
  const AlignedArray<std::int16_t> huge(std::size_t{1} << 61);
  EXPECT_EQ(huge.data(), nullptr);
  EXPECT_EQ(huge.size(), 0u);
#endif
  const AlignedArray<std::int16_t> small(100);
  ASSERT_NE(small.data(), nullptr);
  EXPECT_EQ(small.size(), 100u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small.data()) % kNetAlignment, 0u);
  EXPECT_EQ(small[99], 0);
}

}  // namespace
}  // namespace korvel
