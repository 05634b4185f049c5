#pragma once
// The book file "opening.obk": 10-byte little-endian records with no header,
//   keyHigh (4 bytes)  keyMid (2)  value (2, signed)  keyLow (2: key bits 0 to 15).
#include <cstddef>
#include <cstdint>
#include <string>

#include "book/opening_book.h"

namespace korvel {

constexpr const char* kBookFileName = "opening.obk";
constexpr int kBookRecordSize = 10;
constexpr int kBookSaveFailed = -1;

enum class BookLoadResult {
  kLoaded,   // every record is in the book
  kMissing,  // the file cannot be opened; nothing said, nothing loaded
  kDamaged,  // not a book: nothing of it was used, and the reason is in book.refused
};

// Adds every whole record of the file to the book (a repeated key adds to the value already
// there); bytes of a trailing partial record are ignored. Shows "%d Positions Loaded".
//
// Data that is not a book is refused as a whole, before anything is added, with a message and the
// reason appended to book.refused: text (a PDN file, say), a record whose key no position can
// have, records out of the slot order every book is saved in, more records than a book can hold,
// or more new positions than this book has room left for (then "Book Full!" is said, once). The
// file is read only up to what a book can hold, whatever its size, and only when it is a regular
// file (a pipe or a device would block or never end).
BookLoadResult LoadBook(OpeningBook& book, const std::string& path);

// Why records are not a book, empty when they are one (NotABookFile, for bytes in memory).
std::string NotABookReason(const std::uint8_t* data, std::size_t size);

// Why the file at `path` is not a book ("it is text (a PDN file or other text file), not a book's
// records"), empty when it is one or there is no file there.
std::string NotABookFile(const std::string& path);

// The same for records held in memory (the book built into the program); `name` names them in
// the messages, and "%d Positions Loaded" is shown only when `announce` is set.
BookLoadResult LoadBookBytes(OpeningBook& book, const std::uint8_t* data, std::size_t size,
                             const std::string& name, bool announce);

// Whether a 64-bit key can be the key of some position: positions XOR a fixed set of piece and
// side keys, and bits that none of them has can never be set.
bool IsPossiblePositionKey(std::uint64_t key);

// Writes every position, slot by slot, and returns the number of records written. The records
// go to a new file beside `path` that replaces it only once every byte and the close succeeded;
// on any failure the file at `path` stays as it was and the result is kBookSaveFailed. A file at
// `path` that is not a book is not written over: `problem`, when given, then says why.
int SaveBook(const OpeningBook& book, const std::string& path, std::string* problem = nullptr);

}  // namespace korvel
