#pragma once
// Where the tests find the real-world PDN collections people's programs write: beside the
// repository (../shared/data/pdn), or where KORVEL_PDN_COLLECTIONS names. The tests that read them
// skip where they are absent.
#include <cstdlib>
#include <filesystem>

namespace korvel::testing {

inline std::filesystem::path RealCollections() {
  if (const char* named = std::getenv("KORVEL_PDN_COLLECTIONS")) return named;
  return std::filesystem::path(KORVEL_SOURCE_DIR).parent_path() / "shared" / "data" / "pdn";
}

}  // namespace korvel::testing
