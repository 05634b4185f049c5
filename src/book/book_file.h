#pragma once
// The book file "opening.obk": 10-byte little-endian records with no header,
//   keyHigh (4 bytes)  keyMid (2)  value (2, signed)  keyLow (2: key bits 0 to 15).
#include <string>

#include "book/opening_book.h"

namespace korvel {

constexpr const char* kBookFileName = "opening.obk";

// Adds every whole record to the book (a repeated key adds to the value already there); bytes of
// a trailing partial record are ignored. Shows "%d Positions Loaded". False, with no message,
// when the file cannot be opened.
bool LoadBook(OpeningBook& book, const std::string& path);

// Writes every position, slot by slot, and returns the number of records written; 0 when the file
// cannot be created or not every record reached it, in which case an existing file stays as it was.
int SaveBook(const OpeningBook& book, const std::string& path);

}  // namespace korvel
