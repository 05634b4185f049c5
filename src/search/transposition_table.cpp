#include "search/transposition_table.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "platform/zeroed_pages.h"

#ifndef KORVEL_PORTABLE
#include <emmintrin.h>
#endif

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

// The shared storage of one entry. It is only ever touched as a whole (see LoadEntry/StoreEntry).
struct alignas(16) TTEntry {
  std::uint64_t word[2];
};

namespace {

struct alignas(32) Bucket {
  TTEntry entry[2];
};
static_assert(sizeof(Bucket) == 32);

constexpr std::uint64_t kBucketsPerMegabyte = (1u << 20) / sizeof(Bucket);

// Threads read and write entries with no lock at all. This is safe enough because every access
// moves one whole, aligned 16-byte entry: on processors with AVX an aligned 16-byte SSE load or
// store is a single access, so a reader sees either the old entry or the new one, never half of
// each. A reader that meets an entry written for another position sees a different check word and
// treats it as a miss; two positions that share the low key bits and the check are
// indistinguishable, but a table move is only played after it was found in the freshly generated
// move list, so the worst a collision can do is cost search quality. Locking instead would cost
// every node of every thread for a collision that almost never happens.
//
// The empty asm statements pin the value in a vector register, so the compiler cannot split the
// load or store into narrower accesses when only some fields are used afterwards.
//
// The portable build moves the entry as two 8-byte atomic halves. A reader may then pair the check
// and move of one write with the score half of another; the move check above keeps that from
// being unsafe, and such a torn read is as rare as two threads writing one entry at the same time.
EntryFields LoadEntry(const TTEntry* entry) {
  EntryFields fields;
#ifndef KORVEL_PORTABLE
  __m128i value = _mm_load_si128(reinterpret_cast<const __m128i*>(entry));
  asm("" : "+x"(value));
  std::memcpy(&fields, &value, sizeof fields);
#else
  std::uint64_t words[2];
  auto* shared = const_cast<std::uint64_t*>(entry->word);
  words[0] = std::atomic_ref<std::uint64_t>(shared[0]).load(std::memory_order_relaxed);
  words[1] = std::atomic_ref<std::uint64_t>(shared[1]).load(std::memory_order_relaxed);
  std::memcpy(&fields, words, sizeof fields);
#endif
  return fields;
}

void StoreEntry(TTEntry* entry, const EntryFields& fields) {
#ifndef KORVEL_PORTABLE
  __m128i value;
  std::memcpy(&value, &fields, sizeof fields);
  asm("" : "+x"(value));
  _mm_store_si128(reinterpret_cast<__m128i*>(entry), value);
#else
  std::uint64_t words[2];
  std::memcpy(words, &fields, sizeof fields);
  std::atomic_ref<std::uint64_t>(entry->word[0]).store(words[0], std::memory_order_relaxed);
  std::atomic_ref<std::uint64_t>(entry->word[1]).store(words[1], std::memory_order_relaxed);
#endif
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
