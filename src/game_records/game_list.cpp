#include "game_records/game_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "game_records/pdn_reader.h"
#include "game_records/pdn_split.h"

namespace korvel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The square number written at `at` (1 to 32, else 0), and where its digits end.
int SquareAt(std::string_view text, std::size_t at, std::size_t& end) {
  int value = 0;
  end = at;
  while (end < text.size() && IsDigit(text[end]) && end - at < 3) value = value * 10 + (text[end++] - '0');
  return end > at && value >= 1 && value <= 32 ? value : 0;
}

// A tag, or two squares joined by "-" or "x" (so not a result such as "1-0"), outside comments.
bool LooksLikeGame(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '[') return true;
    if (c == '{') {
      const std::size_t close = text.find('}', i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
      continue;
    }
    // Not within a number, nor the second half of "1/2-1/2".
    if (!IsDigit(c) || (i > 0 && (IsDigit(text[i - 1]) || text[i - 1] == '/'))) continue;
    std::size_t end = 0, secondEnd = 0;
    const int from = SquareAt(text, i, end);
    if (from == 0 || end >= text.size() || (text[end] != '-' && text[end] != 'x')) continue;
    const int to = SquareAt(text, end + 1, secondEnd);
    if (to != 0 && to != from) return true;
  }
  return false;
}

}  // namespace

std::vector<PdnGameEntry> ListPdnGames(std::string_view text) {
  std::vector<PdnGameEntry> games;
  std::size_t lineStart = 0;
  int line = 1;
  for (const PdnGameSpan& span : SplitPdnGameSpans(text)) {
    const std::string_view game = text.substr(span.offset, span.length);
    if (!LooksLikeGame(game)) continue;
    std::size_t first = span.offset;
    while (first < span.offset + span.length && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    // Lines are counted on from the previous game, so listing a file stays one pass over it.
    line += static_cast<int>(std::count(text.begin() + lineStart, text.begin() + first, '\n'));
    lineStart = first;
    std::optional<GameResult> result;
    GameTags tags = ReadGameTags(game, &result);
    // A game without a Result tag may still close with its result: its last word.
    if (!result) {
      std::size_t word = game.size();
      while (word > 0 && !std::isspace(static_cast<unsigned char>(game[word - 1]))) --word;
      const std::optional<GameResult> closing = ResultOfText(game.substr(word));
      if (closing && game.size() - word == std::strlen(ResultText(*closing))) result = closing;
    }
    games.push_back({static_cast<int>(games.size()) + 1, std::move(tags), result, span.offset, span.length, line});
  }
  return games;
}

}  // namespace korvel
