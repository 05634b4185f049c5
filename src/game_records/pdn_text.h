#pragma once
// Pieces of PDN text that every reader and writer of games treats alike: the quoted value of a
// tag, with its escapes, and the variations in parentheses, which hold moves that were not played.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvel {

// A tag value as PDN quotes it: `quoted` is the text after the opening double quote up to the
// tag's "]". The value ends at the last double quote (or the text's end, when it has none), so
// that a value with a stray unescaped quote inside still reads whole; within it \" stands for a
// double quote and \\ for a backslash. Any other backslash is kept as it is.
std::string UnquoteTagValue(std::string_view quoted);

// The value written between the quotes so that UnquoteTagValue gives it back: a double quote or
// a backslash escaped with a backslash. Readers end a tag at its first "]", so "[" and "]" become
// "(" and ")"; line ends and other control bytes become blanks.
std::string QuoteTagValue(std::string_view value);

// Where the variations of a game text are. A variation runs from "(" to its matching ")":
// variations nest, a comment inside one is passed over whole (a parenthesis in a comment does not
// count), and one never reaches across a tag, which belongs to the next game. A "(" without its
// ")" opens no variation: it is a stray character like any other, so that a damaged file loses
// no moves to it. One pass over the text, so that the cost stays linear however they are nested.
class PdnVariations {
 public:
  explicit PdnVariations(std::string_view text);
  // The offset of the ")" that closes the variation opening at `open`, or npos when the
  // character at `open` opens none.
  std::size_t CloseOf(std::size_t open) const;

 private:
  std::vector<std::pair<std::size_t, std::size_t>> spans_;  // (open, close), by open
};

}  // namespace korvel
