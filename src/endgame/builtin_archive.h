#pragma once
// The database archive built into the program (resources/database.pcd, linked in at build time).
#include <cstdint>
#include <span>

namespace korvel {

std::span<const std::uint8_t> BuiltinDatabaseArchive();

}  // namespace korvel
