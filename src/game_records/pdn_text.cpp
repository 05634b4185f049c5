/*
 * Converts tag values to and from their quoted form and finds the matching parentheses of a game
 * text. Quoting escapes what unquoting undoes, but brackets and control bytes are replaced for
 * good. The parentheses are paired once, on construction, and later lookups search the sorted
 * pairs.
 */
#include "game_records/pdn_text.h"

#include <algorithm>

namespace korvel {

std::string UnquoteTagValue(std::string_view quoted) {
  const std::size_t close = quoted.rfind('"');
  if (close != std::string_view::npos) quoted = quoted.substr(0, close);
  std::string value;
  value.reserve(quoted.size());
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    // Skipping the backslash takes the next character as it is, so an escaped backslash cannot
    // also escape the quote after it.
    if (quoted[i] == '\\' && i + 1 < quoted.size() && (quoted[i + 1] == '"' || quoted[i + 1] == '\\')) ++i;
    value += quoted[i];
  }
  return value;
}

std::string QuoteTagValue(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (const char c : value) {
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (c == '[') {
      text += '(';
    } else if (c == ']') {
      text += ')';
    } else if (static_cast<unsigned char>(c) < ' ' || c == 127) {
      text += ' ';
    } else {
      text += c;
    }
  }
  return text;
}

PdnVariations::PdnVariations(std::string_view text) {
  std::vector<std::size_t> open;  // the "(" not closed yet, innermost last
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '[' || c == '{') {
      // Tags and comments are passed over as the readers pass over them; a tag also ends every
      // variation still open, since none reaches into the next game.
      if (c == '[') open.clear();
      const std::size_t close = text.find(c == '[' ? ']' : '}', i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '(') {
      open.push_back(i);
    } else if (c == ')' && !open.empty()) {
      spans_.emplace_back(open.back(), i);
      open.pop_back();
    }
  }
  // Pairs are stored as they close, inner before outer: "(a(b))" gives (2,4), then (0,5).
  // CloseOf's binary search needs them by opening offset.
  std::sort(spans_.begin(), spans_.end());
}

std::size_t PdnVariations::CloseOf(std::size_t open) const {
  // A close offset is never 0, so this probe sorts just before the pair opening at `open`.
  const auto at = std::lower_bound(spans_.begin(), spans_.end(), std::make_pair(open, std::size_t{0}));
  return at != spans_.end() && at->first == open ? at->second : std::string_view::npos;
}

}  // namespace korvel
