/*
 * Presents the linked-in database bytes and their separately linked size as one read-only view,
 * without copying.
 */
#include "endgame/builtin_archive.h"

extern "C" const unsigned char korvel_builtin_database[];
extern "C" const unsigned long long korvel_builtin_database_size;

namespace korvel {

std::span<const std::uint8_t> BuiltinDatabaseArchive() {
  return {korvel_builtin_database, static_cast<std::size_t>(korvel_builtin_database_size)};
}

}  // namespace korvel
