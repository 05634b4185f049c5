#pragma once
// Sorting the rotations of a block with an end marker appended, the marker sorting after every
// byte value. Used only when archives are written.
#include <cstdint>
#include <vector>

namespace korvel::archive {

// Starting positions (0..n) of the n + 1 rotations of `block` + marker, in sorted order.
// The marker is unique, so no two rotations are equal and the order is total.
std::vector<std::uint32_t> SortRotations(const std::vector<std::uint8_t>& block);

}  // namespace korvel::archive
