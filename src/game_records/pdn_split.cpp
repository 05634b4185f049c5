#include "game_records/pdn_split.h"

#include <cctype>

#include "game_records/pdn_text.h"

namespace korvel {
namespace {

// No token is a prefix of another, so their order doesn't affect the match.
constexpr std::string_view kResultTokens[] = {"1/2-1/2", "1-0", "0-1", "2-0", "0-2", "1-1", "*"};

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Length of the result token standing at `at` as a word of its own, 0 when there is none.
std::size_t ResultTokenAt(std::string_view text, std::size_t at) {
  if (at > 0 && !IsSpace(text[at - 1])) return 0;
  const std::string_view rest = text.substr(at);
  for (std::string_view token : kResultTokens) {
    if (!rest.starts_with(token)) continue;
    if (rest.size() == token.size() || IsSpace(rest[token.size()])) return token.size();
  }
  return 0;
}

}  // namespace

std::vector<PdnGameSpan> SplitPdnGameSpans(std::string_view text) {
  std::vector<PdnGameSpan> games;
  std::size_t gameStart = 0;
  bool digitSeen = false;
  const PdnVariations variations(text);
  std::size_t v = 0;
  while (v < text.size()) {
    const char c = text[v];
    // A variation belongs to its game whole: a result inside it ends nothing.
    if (const std::size_t close = c == '(' ? variations.CloseOf(v) : std::string_view::npos;
        close != std::string_view::npos) {
      v = close + 1;
      continue;
    }
    if (c == '[' || c == '{') {
      if (c == '[' && digitSeen) {
        // A game without a result token ends where the next game's tags begin.
        games.push_back({gameStart, v - gameStart});
        gameStart = v;
        digitSeen = false;
      }
      const std::size_t close = text.find(c == '[' ? ']' : '}', v + 1);
      if (close == std::string_view::npos) break;
      v = close + 1;
      continue;
    }
    if (c >= '0' && c <= '9') digitSeen = true;
    if (const std::size_t length = ResultTokenAt(text, v)) {
      games.push_back({gameStart, v + length - gameStart});
      v += length;
      gameStart = v;
      digitSeen = false;
      continue;
    }
    ++v;
  }
  if (digitSeen) games.push_back({gameStart, text.size() - gameStart});
  return games;
}

std::vector<std::string> SplitPdnGames(std::string_view text) {
  std::vector<std::string> games;
  for (const PdnGameSpan& span : SplitPdnGameSpans(text)) games.emplace_back(text.substr(span.offset, span.length));
  return games;
}

}  // namespace korvel
