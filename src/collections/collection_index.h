#pragma once
// What a collection's index holds beside its positions: which file it was built from, and how
// each game read (the reader's verdict and, for a refused game, why). Written to the user's data
// folder once and read back while the file stays as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "collections/position_index.h"
#include "game_records/pdn_reader.h"

namespace korvel {

// The file an index was built from: its size and time of change, a hash of its bytes, and the
// number of games listed in it. An index is used only for the file it names on all four.
struct IndexSource {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;  // last change, in nanoseconds since the epoch
  std::uint64_t contentHash = 0;
  std::uint32_t gameCount = 0;
  bool operator==(const IndexSource&) const = default;
};

struct GameReading {
  std::uint16_t plies = 0;  // moves read (for a refused game, those before the fault)
  PdnGameStatus status = PdnGameStatus::kRead;
  std::string refusal;  // why the reader refused the game, with its line; empty when read
  bool Refused() const { return status != PdnGameStatus::kRead; }
};

struct CollectionIndex {
  IndexSource source;
  std::vector<GameReading> games;  // one per listed game, in file order
  PositionIndex positions;
};

}  // namespace korvel
