// The built-in database: loading it at start-up (decoding the program's own archive) and the
// cost of one probe at a search leaf.
#include "endgame/builtin_db.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "board/board.h"

namespace korvel {
namespace {

// Both benchmarks load the database through this path, which names no file, and release it after
// their timed loop. The probe benchmark loads and draws its 4096 boards before the loop, with a
// seed fixed per piece count, so each run probes the same positions.
constexpr const char* kNoFile = "/nonexistent/database.pcd";

void BM_LoadBuiltinDb(benchmark::State& state) {
  for (auto _ : state) {
    EndgameDb db;
    LoadBuiltinDbFrom(kNoFile, db);
    if (!db.loaded) state.SkipWithError("the built-in database did not load");
    benchmark::DoNotOptimize(db);
  }
  ReleaseBuiltinDb();
}
BENCHMARK(BM_LoadBuiltinDb)->Unit(benchmark::kMillisecond);

// Random legal positions with the given number of pieces, at most two per side.
std::vector<Board> RandomPositions(int pieces, int count) {
  std::mt19937 random(12345 + pieces);
  std::vector<Board> boards;
  while (static_cast<int>(boards.size()) < count) {
    Board board{};
    // Two or four pieces split evenly; three give Black one or two at random and White the rest,
    // so neither side is empty.
    const int black = pieces == 2 ? 1 : (pieces == 4 ? 2 : 1 + static_cast<int>(random() % 2));
    const int counts[2] = {black, pieces - black};
    bool legal = true;
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < counts[side]; ++i) {
        const int bit = static_cast<int>(random() % 32);
        const Bitboard square = Bitboard{1} << bit;
        if ((board.pieces[0] | board.pieces[1]) & square) legal = false;
        const bool king = random() % 2;
        // A man may not stand on its far row, where it would already be a king.
        if (!king && (side == kBlack ? bit >= 28 : bit <= 3)) legal = false;
        board.pieces[side] |= square;
        if (king) board.kings |= square;
      }
    if (!legal) continue;
    board.sideToMove = static_cast<std::uint8_t>(random() % 2);
    RecomputeDerived(board);
    boards.push_back(board);
  }
  return boards;
}

void BM_ProbeBuiltinDb(benchmark::State& state) {
  EndgameDb db;
  LoadBuiltinDbFrom(kNoFile, db);
  const std::vector<Board> boards = RandomPositions(static_cast<int>(state.range(0)), 4096);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ProbeBuiltinDb(boards[i]));
    // The mask wraps because the 4096 boards requested above are a power of two: 4095 + 1 gives 0.
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
  ReleaseBuiltinDb();
}
BENCHMARK(BM_ProbeBuiltinDb)->Arg(2)->Arg(3)->Arg(4);

}  // namespace
}  // namespace korvel
