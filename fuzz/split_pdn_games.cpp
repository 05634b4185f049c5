// Fuzz target: SplitPdnGames on arbitrary text must never read out of bounds or hang, and its
// games must be pieces of the text, in order and without overlap, that each read without harm.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "game_records/game_record.h"
#include "game_records/pdn_reader.h"
#include "game_records/pdn_split.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel;
  static auto record = std::make_unique<GameRecord>();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  for (const std::string& game : SplitPdnGames(text)) {
    const std::size_t found = text.find(game, at);
    if (game.empty() || found == std::string_view::npos) std::abort();
    at = found + game.size();
    double result = 0.5;
    ReadPdnGame(*record, game, &result);
  }
  return 0;
}
