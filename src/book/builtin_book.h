#pragma once
// The book carried inside the program: resources/opening.obk, grown by `korvel-tool build-book`
// and embedded at build time. The engine loads it first and the "opening.obk" of the working
// folder on top.
#include <cstdint>
#include <span>
#include <string>

#include "book/book_file.h"

namespace korvel {

std::span<const std::uint8_t> BuiltinBookBytes();

// Adds the built-in book's positions to `book`, without a message unless it is refused.
BookLoadResult LoadBuiltinBook(OpeningBook& book);

// Saves what the user's edits made of the book: the positions whose values differ from the
// built-in book's, each with the difference, so that loading the file on top of the built-in book
// gives the book back (a full copy would add the built-in values to themselves at the next
// start). Returns the records written, or kBookSaveFailed with `path` left as it was.
int SaveUserBook(const OpeningBook& book, const std::string& path);

}  // namespace korvel
