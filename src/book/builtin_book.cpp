/*
 * Wraps the byte arrays linked into the program as spans and feeds them to the book loader, the
 * main part first and the learned part only once that has loaded. Saving goes the other way: it
 * loads a fresh built-in book and sets the given book against it, so that what reaches the disk is
 * the differences.
 */
#include "book/builtin_book.h"

#include <memory>

// Defined by the assembler files that cmake/Resources.cmake generates for korvel_book.
extern "C" const unsigned char BUILTIN_BOOK[];
extern "C" const unsigned long long BUILTIN_BOOK_size;
extern "C" const unsigned char BUILTIN_LEARNED[];
extern "C" const unsigned long long BUILTIN_LEARNED_size;

namespace korvel {
namespace {

std::span<const std::uint8_t> Embedded(const unsigned char* data, unsigned long long size) {
  return {reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size)};
}

BookLoadResult LoadPart(OpeningBook& book, std::span<const std::uint8_t> part, const char* name) {
  return LoadBookBytes(book, part.data(), part.size(), name, false);
}

}  // namespace

std::span<const std::uint8_t> BuiltinBookBytes() { return Embedded(BUILTIN_BOOK, BUILTIN_BOOK_size); }

std::span<const std::uint8_t> BuiltinLearnedBytes() {
  return Embedded(BUILTIN_LEARNED, BUILTIN_LEARNED_size);
}

BookLoadResult LoadBuiltinBook(OpeningBook& book) {
  const BookLoadResult result = LoadPart(book, BuiltinBookBytes(), "the built-in book");
  if (result != BookLoadResult::kLoaded) return result;
  return LoadPart(book, BuiltinLearnedBytes(), "the built-in learned book");
}

int SaveUserBook(const OpeningBook& book, const std::string& path, std::string* problem) {
  auto base = std::make_unique<OpeningBook>();
  LoadBuiltinBook(*base);
  OpeningBook changes;
  ForEachBookPosition(book, [&](std::uint64_t key, int value) {
    const int builtIn = BookValue(*base, key);
    // A position the built-in book lacks keeps its whole value. A built-in 5 that now stands at 8
    // is saved as 3. Equal values must be skipped, not saved as 0, because adding 0 to a stored
    // position moves it one step towards zero.
    if (builtIn == kNoBookValue)
      AddBookPositionQuietly(changes, key, value);
    else if (value != builtIn)
      AddBookPositionQuietly(changes, key, value - builtIn);
  });
  return SaveBook(changes, path, problem);
}

}  // namespace korvel
