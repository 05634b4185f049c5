#pragma once
// The plain text scans pdnreport makes beside the PDN reader: a tag's value for naming a game,
// and a count of the move-like words, made independently of the reader so that a word it passed
// over shows. Both walk the text once, character by character: no recursion, whatever the length
// of a value or a word.
#include <string>
#include <string_view>

namespace korvel::tool {

// The value of the first tag `name` ([Name "value"]), "?" when there is none. A value runs to the
// last double quote before the tag's "]", with its escapes read; one with no closing quote is no
// value.
std::string TagValue(std::string_view text, std::string_view name);

// The words of the move text (outside tags, comments and variations, after the last FEN tag)
// that look like a move: square numbers joined by "-" or "x", with an optional move number glued
// in front ("12.11-15"). Words are separated by white space and parentheses; counting stops at a
// result token.
int MoveLikeWords(std::string_view text);

// `text` cut to at most `limit` characters, "..." marking a cut, for one line of a report.
std::string Shortened(std::string_view text, std::size_t limit);

}  // namespace korvel::tool
