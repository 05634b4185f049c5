#pragma once
// The transposition table shared by every search thread: buckets of two 16-byte entries, indexed
// by the low bits of the position key. The node search probes and fills it for each child from
// the parent's move loop; the entry layout stays inside transposition_table.cpp.
#include <cstddef>
#include <cstdint>

#include "board/move.h"

namespace korvel {

struct TTEntry;  // 16 bytes, laid out in transposition_table.cpp

enum Bound : std::uint8_t { kBoundExact = 0, kBoundUpper = 1, kBoundLower = 2 };

constexpr int kNoStaticEval = -9999;
constexpr int kTableAges = 64;  // the age is a 6-bit counter

// The fields of one entry. Scores and evaluations are from the point of view of the side that
// moved into the position; the search keeps decisive scores node-relative before writing them.
struct TTData {
  Move move = kNoMove;
  std::int16_t score = 0;
  std::int16_t staticEval = kNoStaticEval;
  std::int8_t depth = 0;
  Bound bound = kBoundExact;
  std::uint8_t age = 0;  // 0 to 63
};

// The entry chosen for one position: read before the child is searched, written after.
struct TTSlot {
  TTEntry* entry = nullptr;  // null only when the table has no array
  std::uint32_t check = 0;   // upper 32 bits of the position's key
};

class TranspositionTable {
 public:
  TranspositionTable() = default;
  ~TranspositionTable();
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;

  // Releases the old array and allocates the largest power of two number of 32-byte buckets that
  // fits in `megabytes` MiB (at least one), every entry empty. On failure returns false and keeps
  // no array; the requested size is recorded either way. Never called during a search.
  bool Resize(int megabytes);
  // Empties every entry. Never called during a search.
  void Clear();

  // Same position or an empty entry first (entry 0 before entry 1), else the entry worth least.
  TTSlot SelectSlot(std::uint64_t hashKey, int age) const;
  // True when the entry holds the slot's position (a hit); `data` is filled only then. An entry
  // caught between two writes reads as a miss, or as one write's fields with either's move.
  bool Read(const TTSlot& slot, TTData& data) const;
  // The stored move stays when `data` carries none and the entry already held this position.
  void Write(const TTSlot& slot, const TTData& data);

  // Started right after a move is made in the search, long before the child's probe.
  void Prefetch(std::uint64_t hashKey) const {
    __builtin_prefetch(reinterpret_cast<const char*>(buckets_) + (hashKey & indexMask_) * kBucketBytes, 0, 0);
  }

  // The age of the running search's entries: each search starts a new one, so that entries of
  // earlier searches give way before its own; a new game starts again from 0.
  std::uint8_t Age() const { return age_; }
  void NewSearch() { age_ = static_cast<std::uint8_t>((age_ + 1) % kTableAges); }
  void ResetAge() { age_ = 0; }

  int SizeMegabytes() const { return sizeMegabytes_; }
  std::uint64_t BucketCount() const { return buckets_ ? indexMask_ + 1 : 0; }

 private:
  static constexpr std::size_t kBucketBytes = 32;

  void* buckets_ = nullptr;  // 64-byte aligned, so a bucket never straddles a cache line
  std::size_t arrayBytes_ = 0;
  std::uint64_t indexMask_ = 0;
  int sizeMegabytes_ = 128;
  std::uint8_t age_ = 0;
};

}  // namespace korvel
