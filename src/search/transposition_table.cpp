#include "search/transposition_table.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "platform/zeroed_pages.h"

namespace korvel {

// The 16-byte layout of an entry, little-endian:
//   0-3 check (upper 32 bits of the key, 0 = empty)   4-7 move
//   8-9 score   10-11 staticEval   12 depth   13 age (bits 0-5) and bound (bits 6-7)   14-15 unused
struct EntryFields {
  std::uint32_t check;
  Move move;
  std::int16_t score;
  std::int16_t staticEval;
  std::int8_t depth;
  std::uint8_t ageAndBound;
  std::uint16_t unused;
};
static_assert(sizeof(EntryFields) == 16);

// The shared storage of one entry: two 64-bit words that every search thread reads and writes
// at the same time with no lock, always through relaxed atomic loads and stores (plain moves on
// x86-64, so the sharing is well defined and costs the search nothing measurable). The words are
// plain integers reached through std::atomic_ref because the array is the system's zeroed pages,
// in which no constructor ever runs.
//
// The two words of one entry can still come from two different writes (two threads storing the
// same entry at the same moment, or a reader between the two stores). So the first word, the
// check and the move, is stored XOR-ed with the second, the score, evaluation, depth and bound:
// a reader that pairs the halves of two writes decodes a check that matches neither write unless
// both carried the same score and evaluation, and then the score, evaluation, depth and bound it
// uses are all one write's. Only the move can be the other write's or garbled, and a table move
// is only played after it was found in the freshly generated move list. Two positions that share
// the low key bits and the check stay indistinguishable, which the same move check makes a loss
// of search quality at worst. An empty entry is two zero words either way.
struct alignas(16) TTEntry {
  std::uint64_t word[2];
};
static_assert(sizeof(TTEntry) == 16);
static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);
static_assert(alignof(TTEntry) >= std::atomic_ref<std::uint64_t>::required_alignment);

namespace {

struct alignas(32) Bucket {
  TTEntry entry[2];
};
static_assert(sizeof(Bucket) == 32);

constexpr std::uint64_t kBucketsPerMegabyte = (1u << 20) / sizeof(Bucket);

std::uint64_t LoadWord(const std::uint64_t& word) {
  return std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t&>(word)).load(std::memory_order_relaxed);
}

void StoreWord(std::uint64_t& word, std::uint64_t value) {
  std::atomic_ref<std::uint64_t>(word).store(value, std::memory_order_relaxed);
}

EntryFields LoadEntry(const TTEntry* entry) {
  std::uint64_t words[2];
  words[1] = LoadWord(entry->word[1]);
  words[0] = LoadWord(entry->word[0]) ^ words[1];
  EntryFields fields;
  std::memcpy(&fields, words, sizeof fields);
  return fields;
}

void StoreEntry(TTEntry* entry, const EntryFields& fields) {
  std::uint64_t words[2];
  std::memcpy(words, &fields, sizeof fields);
  StoreWord(entry->word[0], words[0] ^ words[1]);
  StoreWord(entry->word[1], words[1]);
}

constexpr int AgeOf(const EntryFields& fields) { return fields.ageAndBound & (kTableAges - 1); }
constexpr int BoundOf(const EntryFields& fields) { return fields.ageAndBound >> 6; }

// How much an entry is worth keeping: depth and exactness count for it; an entry of the previous
// search loses a little, one two or more searches old almost everything. The age difference is
// taken modulo 64, so after 64 searches an old entry looks current again.
int ReplacementWorth(const EntryFields& fields, int age) {
  const int ageDifference = (age - AgeOf(fields)) & (kTableAges - 1);
  const int agePenalty = ageDifference > 1 ? 100 : (ageDifference == 1 ? 4 : 0);
  return agePenalty - fields.depth - (BoundOf(fields) == kBoundExact ? 10 : 0);
}

}  // namespace

// The array comes from the system's zero pages (page aligned, so 64-byte aligned too): nothing is
// written at allocation, and a page is only backed by memory once a search touches it. A start-up
// that sizes a large table and answers after a short search pays for the few pages it used, not
// for the whole table.
TranspositionTable::~TranspositionTable() { FreeZeroedPages(buckets_, arrayBytes_); }

bool TranspositionTable::Resize(int megabytes) {
  FreeZeroedPages(buckets_, arrayBytes_);
  buckets_ = nullptr;
  arrayBytes_ = 0;
  indexMask_ = 0;
  sizeMegabytes_ = megabytes;

  const std::uint64_t fitting =
      megabytes > 0 ? static_cast<std::uint64_t>(megabytes) * kBucketsPerMegabyte : 1;
  const std::uint64_t count = std::bit_floor(fitting);
  void* memory = AllocateZeroedPages(count * sizeof(Bucket));
  if (!memory) return false;
  buckets_ = memory;
  arrayBytes_ = count * sizeof(Bucket);
  indexMask_ = count - 1;
  return true;
}

// Emptying writes only the pages the searches touched: a table no search has used costs nothing
// to empty, and a page is never brought in only to be written with zeros.
void TranspositionTable::Clear() { ZeroPagesAgain(buckets_, arrayBytes_); }

TTSlot TranspositionTable::SelectSlot(std::uint64_t hashKey, int age) const {
  TTSlot slot;
  slot.check = static_cast<std::uint32_t>(hashKey >> 32);
  if (!buckets_) return slot;
  Bucket& bucket = static_cast<Bucket*>(buckets_)[hashKey & indexMask_];
  const EntryFields first = LoadEntry(&bucket.entry[0]);
  if (first.check == slot.check || first.check == 0) {
    slot.entry = &bucket.entry[0];
    return slot;
  }
  const EntryFields second = LoadEntry(&bucket.entry[1]);
  if (second.check == slot.check || second.check == 0) {
    slot.entry = &bucket.entry[1];
    return slot;
  }
  const bool replaceSecond = ReplacementWorth(second, age) > ReplacementWorth(first, age);
  slot.entry = &bucket.entry[replaceSecond ? 1 : 0];
  return slot;
}

bool TranspositionTable::Read(const TTSlot& slot, TTData& data) const {
  if (!slot.entry) return false;
  const EntryFields fields = LoadEntry(slot.entry);
  // A check of 0 is the empty marker; a position whose key has 0 in its upper half can never be
  // told apart from an empty entry, so it never hits (an empty entry must not pass for a stored
  // draw score and evaluation).
  if (fields.check != slot.check || slot.check == 0) return false;
  data.move = fields.move;
  data.score = fields.score;
  data.staticEval = fields.staticEval;
  data.depth = fields.depth;
  data.bound = static_cast<Bound>(BoundOf(fields));
  data.age = static_cast<std::uint8_t>(AgeOf(fields));
  return true;
}

void TranspositionTable::Write(const TTSlot& slot, const TTData& data) {
  if (!slot.entry) return;
  const EntryFields old = LoadEntry(slot.entry);
  EntryFields fields = old;
  fields.check = slot.check;
  if (old.check != slot.check || data.move != kNoMove) fields.move = data.move;
  fields.score = data.score;
  fields.staticEval = data.staticEval;
  fields.depth = data.depth;
  fields.ageAndBound = static_cast<std::uint8_t>((data.age & (kTableAges - 1)) | ((data.bound & 3) << 6));
  StoreEntry(slot.entry, fields);
}

}  // namespace korvel
