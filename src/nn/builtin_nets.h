#pragma once
// The nets file carried inside the program ("BUILTIN_NETS"): resources/Nets24.knn, embedded at
// build time.
#include <cstdint>
#include <span>

namespace korvel {

std::span<const std::uint8_t> BuiltinNetsBytes();

}  // namespace korvel
