#pragma once
// The opening book: positions with a small preference value (from White's point of view), in a
// fixed hash table of chain heads with a pool of overflow entries. The heads are allocated with
// the book; the pool grows in blocks as chains need entries, up to its fixed limit, so an empty
// or small book costs little at start-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvel {

struct BookEntry;  // 16 bytes, laid out in opening_book.cpp

constexpr int kBookSlots = 0x20000;  // slot of a key: its low 17 bits
constexpr int kBookPoolSize = 200000;
constexpr int kBookCapacity = kBookSlots + kBookPoolSize;  // the most positions a book can hold
constexpr int kNoBookValue = -30000;  // marks an empty entry; returned when the book has nothing

struct OpeningBook {
  OpeningBook();  // empty
  ~OpeningBook();
  OpeningBook(const OpeningBook&) = delete;
  OpeningBook& operator=(const OpeningBook&) = delete;

  std::unique_ptr<BookEntry[]> slots;                    // kBookSlots chain heads
  std::vector<std::unique_ptr<BookEntry[]>> poolBlocks;  // handed out in order, never returned
  std::int32_t poolUsed = 0;
  std::int32_t positionCount = 0;
  // Why book data offered to this book was refused (a damaged file), one reason per refusal;
  // empty when nothing was refused. The engine report shows it.
  std::string refused;
};

enum class BookAddResult { kAdded, kUpdated, kFull };

// Adds the position, or changes the value of one already there (by `value`, or one step towards
// zero when `value` is 0). Unless silent, reports what it did through ShowMessage; "Book Full!"
// is shown even when silent.
void AddBookPosition(OpeningBook& book, std::uint64_t key, int value, bool silent);
// The same without any message, for callers that report on their own (the loader says "Book
// Full!" once per load, not once per record).
BookAddResult AddBookPositionQuietly(OpeningBook& book, std::uint64_t key, int value);
void RemoveBookPosition(OpeningBook& book, std::uint64_t key, bool silent);

// The stored value of the position, or kNoBookValue when it is not in the book.
int BookValue(const OpeningBook& book, std::uint64_t key);

// Whether adding this position would take a pool entry: its slot's head is already in use.
bool BookSlotHeadUsed(const OpeningBook& book, std::uint64_t key);

// Every stored position with its full key, slot by slot and down each chain.
void ForEachBookPosition(const OpeningBook& book,
                         const std::function<void(std::uint64_t key, int value)>& visit);

}  // namespace korvel
