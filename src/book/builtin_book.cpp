#include "book/builtin_book.h"

#include <memory>

// Defined by the assembler file that cmake/Resources.cmake generates for korvel_book.
extern "C" const unsigned char BUILTIN_BOOK[];
extern "C" const unsigned long long BUILTIN_BOOK_size;

namespace korvel {

std::span<const std::uint8_t> BuiltinBookBytes() {
  return {reinterpret_cast<const std::uint8_t*>(BUILTIN_BOOK), static_cast<std::size_t>(BUILTIN_BOOK_size)};
}

BookLoadResult LoadBuiltinBook(OpeningBook& book) {
  const std::span<const std::uint8_t> bytes = BuiltinBookBytes();
  return LoadBookBytes(book, bytes.data(), bytes.size(), "the built-in book", false);
}

int SaveUserBook(const OpeningBook& book, const std::string& path) {
  auto base = std::make_unique<OpeningBook>();
  LoadBuiltinBook(*base);
  OpeningBook changes;
  ForEachBookPosition(book, [&](std::uint64_t key, int value) {
    const int builtIn = BookValue(*base, key);
    if (builtIn == kNoBookValue)
      AddBookPositionQuietly(changes, key, value);
    else if (value != builtIn)
      AddBookPositionQuietly(changes, key, value - builtIn);
  });
  return SaveBook(changes, path);
}

}  // namespace korvel
