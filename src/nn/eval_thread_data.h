#pragma once
// The per-thread record of the evaluation: a search thread's cache of raw net scores, its scratch
// block, the accumulators of its search stack and its count of database answers. The search
// embeds one in each thread's state; nothing in it is shared between threads.
#include <cstdint>

#include "board/board.h"
#include "endgame/endgame_record.h"
#include "nn/aligned_memory.h"
#include "nn/checkersNN.h"
#include "nn/net_stack.h"

namespace korvel {

// Entry i serves positions whose hash key has low 16 bits i; overwritten unconditionally.
struct EvalCacheEntry {
  std::uint64_t key;
  std::int32_t rawScore;
  std::int32_t unused;
};
constexpr int kEvalCacheEntries = 65536;
constexpr std::uint64_t kEmptyEvalKey = ~std::uint64_t{0};

// What one search thread needs to evaluate: read-only nets and database, its own cache, scratch
// and search-stack accumulators, and its count of database answers (the search adds it to its
// report's database hits).
struct EvalThreadData {
  const NetSet* nets = nullptr;
  const EndgameDb* database = nullptr;  // null: no database step
  std::uint64_t databaseHits = 0;
  AlignedArray<EvalCacheEntry> cache;
  AlignedArray<std::int16_t> scratch;       // kScratchValues values
  AlignedArray<std::int16_t> accumulators;  // one run per stack entry
  int accumulatorStride = 0;
  int stackEntries = 0;
};

// Sizes the buffers: the cache with every key empty, the scratch block, and stackEntries
// accumulators of accumulatorWidth values. False when the memory cannot be had.
bool AllocateEvalThreadData(EvalThreadData& data, const NetSet& nets, const EndgameDb* database,
                            int accumulatorWidth, int stackEntries);

// Links a stack entry once: its accumulator storage (stack entry `index`), its position and the
// entry one ply nearer the root (null for the first).
void LinkNetStackEntry(NetStackEntry& entry, EvalThreadData& data, int index, const Board& board,
                       NetStackEntry* parent);

inline const EvalCacheEntry* EvalCacheSlot(const EvalThreadData& data, std::uint64_t key) {
  return data.cache.data() + (key & (kEvalCacheEntries - 1));
}

// Started as soon as a child position exists, so the entry is in cache when Evaluate looks.
inline void PrefetchEvalCache(const EvalThreadData& data, std::uint64_t key) {
  __builtin_prefetch(EvalCacheSlot(data, key));
}

}  // namespace korvel
