// A whole Evaluate call as the search makes it at a leaf: with a cache hit, without one on a
// position whose parent's accumulator is valid (the incremental case), and without one on a root
// (a full computation). Built-in nets, no endgame database.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "nn/accumulator_update.h"
#include "nn/evaluate.h"
#include "nn/net_choice.h"
#include "nn/nets_loader.h"

namespace korvel {
namespace {

struct Pair {
  Board parent;
  Board child;
  Move move;
};

std::vector<Pair> ParentsAndChildren(int count) {
  std::mt19937 random(77);
  std::vector<Pair> pairs;
  while (static_cast<int>(pairs.size()) < count) {
    Board board;
    SetStartPosition(board);
    for (int ply = 0; ply < 120; ++ply) {
      MoveList list;
      GenerateMoves(board, list);
      if (list.count == 0) break;
      const Move move = list.moves[random() % list.count];
      Board child = board;
      ApplyMove(child, move);
      if (((child.pieces[0] | child.pieces[1]) & ~child.kings) && child.pieceCount[0] && child.pieceCount[1])
        pairs.push_back({board, child, move});
      board = child;
    }
  }
  pairs.resize(count);
  return pairs;
}

struct Fixture {
  NetSet nets;
  EvalThreadData data;
  Board boards[2];
  NetStackEntry stack[2];
  std::vector<Pair> pairs = ParentsAndChildren(4096);
  Fixture() {
    LoadNets(nets);
    AllocateEvalThreadData(data, nets, nullptr, LargestFirstLayerSize(nets), 2);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// Arguments: 0 cache hit, 1 incremental from the parent, 2 full computation at the root.
void BM_Evaluate(benchmark::State& state) {
  Fixture& f = TheFixture();
  const int mode = static_cast<int>(state.range(0));
  // The incremental case points the parent entry at prepared accumulators; start from the
  // thread's own storage every time.
  LinkNetStackEntry(f.stack[0], f.data, 0, f.boards[0], nullptr);
  LinkNetStackEntry(f.stack[1], f.data, 1, f.boards[1], &f.stack[0]);
  // Prepared outside the timing: each child's parent accumulator, ready for the incremental case.
  std::vector<AlignedArray<std::int16_t>> parents;
  for (const Pair& pair : f.pairs) {
    f.boards[0] = pair.parent;
    ResetRootNetFields(f.stack[0]);
    UpdateAccumulator(f.nets, f.stack[0], f.data.scratch.data());
    parents.emplace_back(512);
    std::copy(f.stack[0].accumulator, f.stack[0].accumulator + 512, parents.back().data());
  }
  std::size_t k = 0;
  int sum = 0;
  for (auto _ : state) {
    const std::size_t i = k++ % f.pairs.size();
    const Pair& pair = f.pairs[i];
    f.boards[1] = pair.child;
    if (mode == 2) {
      ResetRootNetFields(f.stack[1]);
      f.stack[1].parent = nullptr;
    } else {
      // The parent as the search leaves it: evaluated, its accumulator valid.
      f.boards[0] = pair.parent;
      f.stack[0].netIndex = NetIndexFor(pair.parent);
      f.stack[0].accumulatorValid = true;
      f.stack[0].accumulator = parents[i].data();
      f.stack[1].parent = &f.stack[0];
      SetChildNetFields(f.nets, f.stack[0], f.stack[1], f.boards[1], pair.move);
    }
    if (mode != 0) f.data.cache[pair.child.hashKey & (kEvalCacheEntries - 1)].key = kEmptyEvalKey;
    sum += Evaluate(f.boards[1], 1, f.data, f.stack[1], 8);
  }
  benchmark::DoNotOptimize(sum);
  LinkNetStackEntry(f.stack[0], f.data, 0, f.boards[0], nullptr);
  const char* labels[] = {"cache hit", "no cache hit, incremental from the parent",
                          "no cache hit, full computation"};
  state.SetLabel(labels[mode]);
}
BENCHMARK(BM_Evaluate)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
}  // namespace korvel
