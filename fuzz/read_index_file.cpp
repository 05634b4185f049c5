// Fuzz target: a collection's index file, as the reader finds it in the user's data folder, must
// never make it read or write out of bounds. The header's hash is mended first, so the inputs
// reach the checks behind it. An index the reader takes must answer every look-up within its
// records, and written again it must give the very bytes it was read from.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "collections/index_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  MendIndexHash(bytes);
  CollectionIndex index;
  if (ReadIndexBytes(bytes, std::nullopt, index) != IndexFileResult::kRead) return 0;
  const PositionIndex& positions = index.positions;
  for (const PositionKey& key : positions.keys) {
    const std::span<const PositionOccurrence> found = positions.Find(key);
    if (found.empty()) std::abort();
    for (const PositionOccurrence& at : found)
      if (at.game >= index.games.size() || index.games[at.game].Refused()) std::abort();
  }
  if (IndexFileBytes(index) != bytes) std::abort();
  return 0;
}
