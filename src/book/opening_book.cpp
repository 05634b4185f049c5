#include "book/opening_book.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/show_message.h"

namespace korvel {

// A position in the book. Bits 0 to 16 of its key are implied by the slot whose chain holds it.
struct BookEntry {
  BookEntry* next = nullptr;  // next entry of the chain (in the pool), or null
  std::uint32_t keyHigh = 0;  // key bits 32 to 63
  std::uint16_t keyMid = 0;   // key bits 16 to 31
  std::int16_t value = kNoBookValue;
};
static_assert(sizeof(BookEntry) == 16);

namespace {

constexpr std::uint64_t kSlotMask = kBookSlots - 1;
// Pool entries come in blocks of 64 KB: a book filled from the window or a small file touches a
// few of them instead of the whole 3.2 MB of the pool.
constexpr int kPoolBlockEntries = 4096;

int SlotOf(std::uint64_t key) { return static_cast<int>(key & kSlotMask); }
bool IsEmpty(const BookEntry& entry) { return entry.value == kNoBookValue; }
bool Matches(const BookEntry& entry, std::uint64_t key) {
  return entry.keyHigh == static_cast<std::uint32_t>(key >> 32) &&
         entry.keyMid == static_cast<std::uint16_t>(key >> 16);
}

// Values live in 16 bits, and one of those values marks an empty entry. A sum that leaves the
// range is held at its end instead of wrapping to the other sign, and a position never takes the
// empty marker, which would make it vanish from its chain while still being counted.
std::int16_t StorableValue(long long value) {
  value = std::clamp<long long>(value, INT16_MIN, INT16_MAX);
  if (value == kNoBookValue) value = kNoBookValue + 1;
  return static_cast<std::int16_t>(value);
}

template <typename... Args>
void Show(const char* format, Args... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  ShowMessage(text);
}

// The next unused pool entry, allocating its block when it is the block's first; null when the
// pool is at its limit or the machine has no memory for another block.
BookEntry* TakePoolEntry(OpeningBook& book) {
  if (book.poolUsed > kBookPoolSize - 1) return nullptr;
  const std::size_t block = static_cast<std::size_t>(book.poolUsed / kPoolBlockEntries);
  if (block == book.poolBlocks.size()) {
    std::unique_ptr<BookEntry[]> fresh(new (std::nothrow) BookEntry[kPoolBlockEntries]);
    if (!fresh) return nullptr;
    book.poolBlocks.push_back(std::move(fresh));
  }
  return &book.poolBlocks[block][book.poolUsed++ % kPoolBlockEntries];
}

struct AddOutcome {
  BookAddResult result;
  int slot;
  int oldValue;  // kUpdated: the value before the change
  int newValue;  // kAdded, kUpdated: the value stored
};

AddOutcome AddPosition(OpeningBook& book, std::uint64_t key, int value) {
  const int slot = SlotOf(key);
  if (!book.slots) return {BookAddResult::kFull, slot, 0, 0};
  BookEntry* entry = &book.slots[slot];
  while (!IsEmpty(*entry)) {
    if (Matches(*entry, key)) {
      const int old = entry->value;
      const int change = value != 0 ? value : (old > 0 ? -1 : (old < 0 ? 1 : 0));
      entry->value = StorableValue(static_cast<long long>(old) + change);
      return {BookAddResult::kUpdated, slot, old, entry->value};
    }
    if (!entry->next) {
      BookEntry* taken = TakePoolEntry(book);
      if (!taken) return {BookAddResult::kFull, slot, 0, 0};
      entry->next = taken;  // empty: the walk ends there
    }
    entry = entry->next;
  }
  ++book.positionCount;
  entry->keyHigh = static_cast<std::uint32_t>(key >> 32);
  entry->keyMid = static_cast<std::uint16_t>(key >> 16);
  entry->value = StorableValue(value);
  return {BookAddResult::kAdded, slot, 0, entry->value};
}

}  // namespace

// Allocated without throwing: a book that could not get its heads stays empty and full.
OpeningBook::OpeningBook() : slots(new (std::nothrow) BookEntry[kBookSlots]) {}

OpeningBook::~OpeningBook() = default;

BookAddResult AddBookPositionQuietly(OpeningBook& book, std::uint64_t key, int value) {
  return AddPosition(book, key, value).result;
}

void AddBookPosition(OpeningBook& book, std::uint64_t key, int value, bool silent) {
  const AddOutcome outcome = AddPosition(book, key, value);
  if (outcome.result == BookAddResult::kFull)
    ShowMessage("Book Full!");
  else if (silent)
    return;
  else if (outcome.result == BookAddResult::kUpdated)
    Show("Position Exists. %d\nValue was %d now %d", outcome.slot, outcome.oldValue, outcome.newValue);
  else
    Show("Position Added. %d\nValue %d", outcome.slot, outcome.newValue);
}

void RemoveBookPosition(OpeningBook& book, std::uint64_t key, bool silent) {
  const int slot = SlotOf(key);
  if (book.slots) {
    BookEntry* previous = nullptr;
    for (BookEntry* entry = &book.slots[slot]; entry && !IsEmpty(*entry); entry = entry->next) {
      if (!Matches(*entry, key)) {
        previous = entry;
        continue;
      }
      --book.positionCount;
      if (!silent) Show("Position Removed. %d\nValue was %d", slot, entry->value);
      if (previous) {
        previous->next = entry->next;
      } else if (entry->next) {
        *entry = *entry->next;  // the successor becomes the head; its pool entry is not reused
      } else {
        entry->value = kNoBookValue;
      }
      return;
    }
  }
  if (!silent) Show("Position does not exist. %d\n", slot);
}

bool BookSlotHeadUsed(const OpeningBook& book, std::uint64_t key) {
  return book.slots && !IsEmpty(book.slots[SlotOf(key)]);
}

int BookValue(const OpeningBook& book, std::uint64_t key) {
  if (!book.slots) return kNoBookValue;
  for (const BookEntry* entry = &book.slots[SlotOf(key)]; entry && !IsEmpty(*entry); entry = entry->next) {
    if (Matches(*entry, key)) return entry->value;
  }
  return kNoBookValue;
}

void ForEachBookPosition(const OpeningBook& book,
                         const std::function<void(std::uint64_t key, int value)>& visit) {
  if (!book.slots) return;
  for (int slot = 0; slot < kBookSlots; ++slot) {
    for (const BookEntry* entry = &book.slots[slot]; entry && !IsEmpty(*entry); entry = entry->next) {
      // Bits 0 to 15 come from the slot; bit 16 is both the slot's top bit and keyMid's lowest.
      const std::uint64_t key = (static_cast<std::uint64_t>(entry->keyHigh) << 32) |
                                (static_cast<std::uint64_t>(entry->keyMid) << 16) |
                                static_cast<std::uint64_t>(slot & 0xFFFF);
      visit(key, entry->value);
    }
  }
}

}  // namespace korvel
