#include "pdn_scan.h"

#include <cctype>

#include "game_records/pdn_text.h"

namespace korvel::tool {
namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits, then at least one "-" or "x" followed by digits each, nothing else.
bool SquaresJoined(std::string_view word) {
  std::size_t i = 0;
  int numbers = 0;
  for (;;) {
    const std::size_t start = i;
    while (i < word.size() && IsDigit(word[i])) ++i;
    if (i == start) return false;
    ++numbers;
    if (i == word.size()) return numbers >= 2;
    if (word[i] != '-' && word[i] != 'x') return false;
    ++i;
  }
}

// A move, with an optional move number glued in front: "11-15", "24x15x6", "12.11-15".
bool MoveLike(std::string_view word) {
  if (SquaresJoined(word)) return true;
  const std::size_t dot = word.find('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  for (std::size_t i = 0; i < dot; ++i)
    if (!IsDigit(word[i])) return false;
  return SquaresJoined(word.substr(dot + 1));
}

bool ResultToken(std::string_view word) {
  return word == "1-0" || word == "0-1" || word == "2-0" || word == "0-2" || word == "1-1";
}

}  // namespace

std::string TagValue(std::string_view text, std::string_view name) {
  const std::string opening = "[" + std::string(name) + " \"";
  for (std::size_t at = text.find(opening); at != std::string_view::npos; at = text.find(opening, at + 1)) {
    const std::size_t start = at + opening.size();
    const std::string_view rest = text.substr(start, text.find(']', start) - start);
    if (rest.find('"') != std::string_view::npos) return UnquoteTagValue(rest);
  }
  return "?";
}

int MoveLikeWords(std::string_view text) {
  std::size_t i = text.rfind("[FEN");
  if (i == std::string_view::npos) i = 0;
  int count = 0;
  std::size_t wordStart = std::string_view::npos;
  // A tag or a comment separates words like white space; one left open ends the move text.
  auto endWord = [&](std::size_t end) {
    if (wordStart == std::string_view::npos) return true;
    const std::string_view word = text.substr(wordStart, end - wordStart);
    wordStart = std::string_view::npos;
    if (ResultToken(word)) return false;  // result tokens look like moves; they end the game
    if (MoveLike(word)) ++count;
    return true;
  };
  const PdnVariations variations(text);
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // Variations hold moves that were not played: no word of theirs is the game's.
    if (const std::size_t close = c == '(' ? variations.CloseOf(i) : std::string_view::npos;
        close != std::string_view::npos) {
      if (!endWord(i)) return count;
      i = close;
      continue;
    }
    if (c == '[' || c == '{') {
      if (!endWord(i)) return count;
      const std::size_t close = text.find(c == '[' ? ']' : '}', i);
      if (close == std::string_view::npos) return count;
      i = close;
      continue;
    }
    if (IsSpace(c) || c == '(' || c == ')') {  // a stray parenthesis parts words as the reader's do
      if (!endWord(i)) return count;
    } else if (wordStart == std::string_view::npos) {
      wordStart = i;
    }
  }
  endWord(text.size());
  return count;
}

std::string Shortened(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  return std::string(text.substr(0, limit)) + "...";
}

}  // namespace korvel::tool
