#pragma once
// The fixed position-key table: K[bit][piece code] for every square, and the side key S that is
// XORed in when Black is to move.
#include <cstdint>

namespace korvel {

extern const std::uint64_t kPieceKey[32][8];
constexpr std::uint64_t kSideKey = 0x00713BBE67CF1E6Cull;

}  // namespace korvel
