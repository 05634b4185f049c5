#include "book/builtin_book.h"

#include <memory>

// Defined by the assembler files that cmake/Resources.cmake generates for korvel_book.
extern "C" const unsigned char BUILTIN_BOOK[];
extern "C" const unsigned long long BUILTIN_BOOK_size;
extern "C" const unsigned char BUILTIN_LEARNED[];
extern "C" const unsigned long long BUILTIN_LEARNED_size;

namespace korvel {

std::span<const std::uint8_t> BuiltinBookBytes() {
  return {reinterpret_cast<const std::uint8_t*>(BUILTIN_BOOK), static_cast<std::size_t>(BUILTIN_BOOK_size)};
}

std::span<const std::uint8_t> BuiltinLearnedBytes() {
  return {reinterpret_cast<const std::uint8_t*>(BUILTIN_LEARNED),
          static_cast<std::size_t>(BUILTIN_LEARNED_size)};
}

BookLoadResult LoadBuiltinBook(OpeningBook& book) {
  const std::span<const std::uint8_t> tree = BuiltinBookBytes();
  const BookLoadResult result = LoadBookBytes(book, tree.data(), tree.size(), "the built-in book", false);
  if (result != BookLoadResult::kLoaded) return result;
  const std::span<const std::uint8_t> learned = BuiltinLearnedBytes();
  return LoadBookBytes(book, learned.data(), learned.size(), "the built-in learned book", false);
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
