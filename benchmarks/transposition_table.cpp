// Cost of the table operations the node search does per child, on a table far larger than the
// caches (random keys, so nearly every probe misses the cache).
#include "search/transposition_table.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

std::uint64_t NextKey(std::uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

korvel::TranspositionTable& FilledTable() {
  static korvel::TranspositionTable table;
  static const bool filled = [] {
    if (!table.Resize(128)) return false;
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    korvel::TTData data;
    data.depth = 4;
    for (std::uint64_t i = 0; i < 2 * table.BucketCount(); ++i) {
      const std::uint64_t key = NextKey(state);
      data.move = static_cast<korvel::Move>(key);
      table.Write(table.SelectSlot(key, 0), data);
    }
    return true;
  }();
  (void)filled;
  return table;
}

void ProbeAndWrite(benchmark::State& state) {
  korvel::TranspositionTable& table = FilledTable();
  std::uint64_t keys = 0x9E3779B97F4A7C15ull;
  korvel::TTData data;
  data.depth = 3;
  for (auto _ : state) {
    const std::uint64_t key = NextKey(keys);
    const korvel::TTSlot slot = table.SelectSlot(key, 1);
    korvel::TTData read;
    benchmark::DoNotOptimize(table.Read(slot, read));
    table.Write(slot, data);
  }
}
BENCHMARK(ProbeAndWrite);

// The search starts the child's bucket load right after making the move; here the prefetch runs
// a few probes ahead to show what it hides.
void ProbeAndWritePrefetched(benchmark::State& state) {
  korvel::TranspositionTable& table = FilledTable();
  constexpr int kAhead = 8;
  std::uint64_t ring[kAhead];
  std::uint64_t keys = 0x9E3779B97F4A7C15ull;
  for (auto& key : ring) key = NextKey(keys);
  korvel::TTData data;
  data.depth = 3;
  int next = 0;
  for (auto _ : state) {
    const std::uint64_t key = ring[next];
    ring[next] = NextKey(keys);
    table.Prefetch(ring[next]);
    next = (next + 1) % kAhead;
    const korvel::TTSlot slot = table.SelectSlot(key, 1);
    korvel::TTData read;
    benchmark::DoNotOptimize(table.Read(slot, read));
    table.Write(slot, data);
  }
}
BENCHMARK(ProbeAndWritePrefetched);

void ClearTable(benchmark::State& state) {
  korvel::TranspositionTable& table = FilledTable();
  for (auto _ : state) table.Clear();
  state.SetBytesProcessed(state.iterations() * table.BucketCount() * 32);
}
BENCHMARK(ClearTable)->Unit(benchmark::kMillisecond);

}  // namespace
