// Fuzz target: pdnreport's scans of a game text (tag values with their escapes, move-like words
// outside tags, comments and variations, shortened report text) on arbitrary bytes must never
// crash, recurse deeply or hang, however long a value or a word is, and must give answers that
// fit the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pdn_scan.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

// Written out here rather than taken from the scan: the first tag `name` whose text up to its "]"
// holds a closing quote gives the value up to the last quote there, \" and \\ read as " and \.
std::string ExpectedValue(std::string_view text, const std::string& name) {
  const std::string opening = "[" + name + " \"";
  for (std::size_t at = text.find(opening); at != std::string_view::npos; at = text.find(opening, at + 1)) {
    std::string_view rest = text.substr(at + opening.size());
    rest = rest.substr(0, rest.find(']'));
    const std::size_t close = rest.rfind('"');
    if (close == std::string_view::npos) continue;
    std::string value;
    for (std::size_t i = 0; i < close; ++i) {
      if (rest[i] == '\\' && i + 1 < close && (rest[i + 1] == '"' || rest[i + 1] == '\\')) ++i;
      value += rest[i];
    }
    return value;
  }
  return "?";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel::tool;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"Event", "Black", "White", "FEN"}) {
    const std::string value = TagValue(text, name);
    Require(value == ExpectedValue(text, name));
    const std::string shown = Shortened(value, 80);
    Require(shown.size() <= 83 &&
            std::string_view(shown).substr(0, 80) == std::string_view(value).substr(0, 80));
  }
  // A move-like word takes at least three characters and a separator after it.
  const int words = MoveLikeWords(text);
  Require(words >= 0 && static_cast<std::size_t>(words) <= (text.size() + 1) / 4);
  return 0;
}
