// Fuzz target: pdnreport's scans of a game text (tag values, move-like words, shortened report
// text) on arbitrary bytes must never crash, recurse deeply or hang, however long a value or a
// word is, and must give answers that fit the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pdn_scan.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel::tool;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"Event", "Black", "White", "FEN"}) {
    const std::string value = TagValue(text, name);
    // Either no value, or a piece of the text that holds no double quote.
    Require(value == "?" ||
            (text.find(value) != std::string_view::npos && value.find('"') == std::string::npos));
    const std::string shown = Shortened(value, 80);
    Require(shown.size() <= 83 &&
            std::string_view(shown).substr(0, 80) == std::string_view(value).substr(0, 80));
  }
  // A move-like word takes at least three characters and a separator after it.
  const int words = MoveLikeWords(text);
  Require(words >= 0 && static_cast<std::size_t>(words) <= (text.size() + 1) / 4);
  return 0;
}
