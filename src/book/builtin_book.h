#pragma once
// The book carried inside the program, embedded at build time in two parts: resources/opening.obk,
// the tree grown by `korvel-tool build-book` from deep searches, and resources/learned.obk, what
// `korvel-tool learn-book` learned from the games of resources/book-games (how those positions
// ended at a match's pace). The values of a position in both add up. The engine loads the two
// first and the "opening.obk" of the working folder on top.
#include <cstdint>
#include <span>
#include <string>

#include "book/book_file.h"

namespace korvel {

// The records of each part.
std::span<const std::uint8_t> BuiltinBookBytes();
std::span<const std::uint8_t> BuiltinLearnedBytes();

// Adds the positions of both parts to `book`, without a message unless one is refused.
BookLoadResult LoadBuiltinBook(OpeningBook& book);

// Saves what the user's edits made of the book: the positions whose values differ from the
// built-in book's, each with the difference, so that loading the file on top of the built-in book
// gives the book back (a full copy would add the built-in values to themselves at the next
// start). Returns the records written, or kBookSaveFailed with `path` left as it was (and, when
// `path` is not a book, `problem` saying so, as SaveBook does).
int SaveUserBook(const OpeningBook& book, const std::string& path, std::string* problem = nullptr);

}  // namespace korvel
