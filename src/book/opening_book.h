#pragma once
// The opening book: positions with a small preference value (from White's point of view), in a
// fixed hash table of chain heads with a pool of overflow entries. Everything is allocated when
// the book is created; nothing is allocated per position.
#include <cstdint>
#include <functional>
#include <memory>

namespace korvel {

struct BookEntry;  // 16 bytes, laid out in opening_book.cpp

constexpr int kBookSlots = 0x20000;  // slot of a key: its low 17 bits
constexpr int kBookPoolSize = 200000;
constexpr int kNoBookValue = -30000;  // marks an empty entry; returned when the book has nothing

struct OpeningBook {
  OpeningBook();  // empty
  ~OpeningBook();
  OpeningBook(const OpeningBook&) = delete;
  OpeningBook& operator=(const OpeningBook&) = delete;

  std::unique_ptr<BookEntry[]> slots;  // kBookSlots chain heads
  std::unique_ptr<BookEntry[]> pool;   // kBookPoolSize entries, handed out in order, never returned
  std::int32_t poolUsed = 0;
  std::int32_t positionCount = 0;
};

// Adds the position, or changes the value of one already there (by `value`, or one step towards
// zero when `value` is 0). Unless silent, reports what it did through ShowMessage; "Book Full!"
// is shown even when silent.
void AddBookPosition(OpeningBook& book, std::uint64_t key, int value, bool silent);
void RemoveBookPosition(OpeningBook& book, std::uint64_t key, bool silent);

// The stored value of the position, or kNoBookValue when it is not in the book.
int BookValue(const OpeningBook& book, std::uint64_t key);

// Every stored position with its full key, slot by slot and down each chain.
void ForEachBookPosition(const OpeningBook& book,
                         const std::function<void(std::uint64_t key, int value)>& visit);

}  // namespace korvel
