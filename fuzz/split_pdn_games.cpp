// Fuzz target: SplitPdnGames on arbitrary text must never read out of bounds or hang, and its
// games must be pieces of the text, in order and without overlap, that each read without harm.
// ListPdnGames lists some of those same pieces, numbered in order, on lines that only grow.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "game_records/game_list.h"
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
  const std::vector<PdnGameSpan> spans = SplitPdnGameSpans(text);
  std::size_t next = 0;
  int lastLine = 0;
  for (const PdnGameEntry& entry : ListPdnGames(text)) {
    bool found = false;
    for (const PdnGameSpan& span : spans) found |= span.offset == entry.offset && span.length == entry.length;
    if (!found || entry.offset + entry.length > text.size() || entry.line < lastLine || entry.line < 1) std::abort();
    lastLine = entry.line;
    ++next;
    if (entry.number != static_cast<int>(next)) std::abort();
  }
  return 0;
}
