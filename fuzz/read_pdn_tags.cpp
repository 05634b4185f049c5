// Fuzz target: ReadPdnTags on arbitrary text must never read out of bounds or hang; every tag it
// returns has a name of letters, digits and underscores, and writing the tags back into an
// annotated game and reading that again gives the same tags.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "annotated_tags.h"
#include "commands/game_annotation.h"
#include "game_records/game_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel;
  static GameToAnnotate game = [] {
    GameToAnnotate start;
    ResetGame(*start.record);
    return start;
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<PdnTag> tags = ReadPdnTags(text);
  for (const PdnTag& tag : tags) {
    if (tag.name.empty()) std::abort();
    for (char c : tag.name)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') std::abort();
  }
  const std::vector<PdnTag> expected = TagsWrittenBack(tags);
  game.tags = expected;
  const std::string written = WriteAnnotatedPdn(game, {}, "fuzz");
  const std::vector<PdnTag> back = ReadPdnTags(written);
  if (back.size() != expected.size() + 1) std::abort();
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (back[i].name != expected[i].name || back[i].value != expected[i].value) std::abort();
  return 0;
}
