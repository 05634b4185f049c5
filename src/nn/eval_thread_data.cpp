/*
 * Prepares the buffers one search thread evaluates with and gives each stack entry its part of the
 * accumulator block. Allocation must come before linking, and allocating again leaves earlier
 * links pointing at freed memory.
 */
#include "nn/eval_thread_data.h"

namespace korvel {

bool AllocateEvalThreadData(EvalThreadData& data, const NetSet& nets, const EndgameDb* database,
                            int accumulatorWidth, int stackEntries) {
  data.nets = &nets;
  data.database = database;
  data.databaseHits = 0;
  // Each accumulator starts on a 64-byte boundary.
  data.accumulatorStride = (accumulatorWidth + 31) / 32 * 32;
  data.stackEntries = stackEntries;
  data.cache = AlignedArray<EvalCacheEntry>(kEvalCacheEntries);
  data.scratch = AlignedArray<std::int16_t>(kScratchValues);
  data.accumulators =
      AlignedArray<std::int16_t>(static_cast<std::size_t>(data.accumulatorStride) * stackEntries);
  if (!data.cache.data() || !data.scratch.data() || !data.accumulators.data()) return false;
  for (int i = 0; i < kEvalCacheEntries; ++i) data.cache[i] = {kEmptyEvalKey, 0, 0};
  return true;
}

void LinkNetStackEntry(NetStackEntry& entry, EvalThreadData& data, int index, const Board& board,
                       NetStackEntry* parent) {
  entry = NetStackEntry{};
  // index must be below stackEntries. An accumulator width of 200 gives a stride of 224, so entry
  // 3 starts at value 672.
  entry.accumulator = data.accumulators.data() + static_cast<std::size_t>(index) * data.accumulatorStride;
  entry.board = &board;
  entry.parent = parent;
}

}  // namespace korvel
