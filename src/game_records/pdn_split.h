#pragma once
// Cutting the text of a PDN file into the texts of its games, in file order, each to be read on
// its own with ReadPdnGame.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// A game ends at a result token ("1-0", "0-1", "1/2-1/2", "2-0", "0-2", "1-1" or "*" standing
// as a word of its own), or, when it has none, at the first tag after a digit of its move text.
// Digits inside tags, comments and variations do not count (nor does a result inside a
// variation), and trailing text without a digit is dropped.
std::vector<std::string> SplitPdnGames(std::string_view text);

// The same games as places in the text, for callers that say where a game stands in its file.
struct PdnGameSpan {
  std::size_t offset;
  std::size_t length;
};
std::vector<PdnGameSpan> SplitPdnGameSpans(std::string_view text);

}  // namespace korvel
