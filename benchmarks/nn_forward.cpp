// The nets' hot operations: the forward pass per kind of net and first-layer form, and the
// incremental accumulator update of one move. Positions come from random games, so accumulators
// have the sparsity real positions give; each benchmark runs on the built-in (bootstrap) nets and
// on random nets whose accumulators are about half positive, as trained nets' are.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "nn/accumulator_update.h"
#include "nn/aligned_memory.h"
#include "nn/builtin_nets.h"
#include "nn/forward.h"
#include "nn/net_choice.h"
#include "nn/nets_file.h"

namespace korvel {
namespace {

// Random games supply positions, a cached NetSet supplies the nets, and three benchmarks time a
// forward pass, a one-move accumulator update and a full refresh over them. Each step pairs a
// board with the move played from it, which is what the update needs. BM_Forward gets accumulators
// already computed by the owner of the net it runs, so its timed loop holds little but the forward
// pass.
struct Step {
  Board board;
  Move move;
};

// The count is tested only between games, so up to 149 extra steps can come back: from 4095 of
// 4096, one more full game ends at 4245.
std::vector<Step> GamePositions(int count) {
  std::mt19937 random(2024);
  std::vector<Step> steps;
  while (static_cast<int>(steps.size()) < count) {
    Board board;
    SetStartPosition(board);
    for (int ply = 0; ply < 150; ++ply) {
      MoveList list;
      GenerateMoves(board, list);
      if (list.count == 0) break;
      const Move move = list.moves[random() % list.count];
      steps.push_back({board, move});
      ApplyMove(board, move);
    }
  }
  return steps;
}

std::vector<std::uint8_t> RandomNetsBytes() {
  std::mt19937 random(99);
  std::vector<std::uint8_t> out;
  auto u32 = [&](std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  };
  auto values = [&](std::size_t n, int low, int high) {
    std::uniform_int_distribution<int> value(low, high);
    for (std::size_t k = 0; k < n; ++k) {
      // Negative values go out in two's complement, low byte first: -300 becomes 65236, written as
      // D4 FE.
      const auto v = static_cast<std::uint16_t>(value(random));
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  };
  auto block = [&](std::uint32_t in, std::uint32_t outputs, int low, int high) {
    // Each output has one value beyond its inputs, so block(32, 1) writes the count 33 and then 33
    // values.
    u32((in + 1) * outputs);
    values((in + 1) * outputs, low, high);
  };
  u32(4);
  u32(121);
  block(121, 192, -300, 300);
  block(192, 32, -2048, 2032);
  block(32, 32, -512, 512);
  block(32, 1, -512, 512);
  u32(0x50535250);
  u32(4);
  const std::uint32_t half[3] = {256, 256, 128};
  for (std::uint32_t h : half) u32(h);
  for (int s = 0; s < 3; ++s) u32(16);
  u32(1);
  for (std::uint32_t h : half) values(121 * h, -300, 300);
  // Phases 0 and 1 share set 0, so both blocks take 2 * 256 = 512 inputs; phase 3, on set 2, takes
  // 256.
  const int setOfPhase[4] = {0, 0, 1, 2};
  for (int p = 0; p < 4; ++p) {
    block(2 * half[setOfPhase[p]], 16, -2048, 2032);
    block(16, 32, -512, 512);
    block(32, 1, -512, 512);
  }
  return out;
}

// Kinds of nets: 0 built-in, 1 random; with the 8-bit layer on or off.
NetSet& Nets(int kind, bool eightBit) {
  static NetSet sets[2][2];
  NetSet& set = sets[kind][eightBit];
  if (set.Size() == 0) {
    std::vector<std::uint8_t> bytes;
    if (kind == 0) {
      const auto builtin = BuiltinNetsBytes();
      bytes.assign(builtin.begin(), builtin.end());
    } else {
      bytes = RandomNetsBytes();
    }
    // The offset depends on every size before it: two words and four blocks take 8 + 46852 + 12356
    // + 2116 + 70 = 61402 bytes, then eight words (32 bytes) precede the flags. It must be set
    // before ReadNetsFile parses the bytes.
    bytes[61402 + 32] = eightBit ? 1 : 0;  // the flags word
    // Pushed while the set is empty, this net gets index 0, so its accumulatorOwner of 0 names
    // itself.
    auto net0 = std::make_unique<Net>("CheckersLateEnd", kLateEndFirstLayerSize, 0);
    net0->accumulatorOwner = 0;
    net0->BuildLayout();
    set.nets.push_back(std::move(net0));
    NetsReader reader(bytes.data(), bytes.size());
    ReadNetsFile(set, reader);
    PrepareNetSet(set);
  }
  return set;
}

// Accumulators of positions whose net is `netIndex` (any side to move for the phase), computed
// by that net's owner.
std::vector<AlignedArray<std::int16_t>> Accumulators(const NetSet& set, int netIndex, int count) {
  static const std::vector<Step> steps = GamePositions(20000);
  const Net& owner = set[set[netIndex].accumulatorOwner];
  AlignedArray<std::int16_t> scratch(kScratchValues);
  std::vector<AlignedArray<std::int16_t>> out;
  for (const Step& step : steps) {
    const int index = NetIndexFor(step.board);
    // Indices pair up as 1 with 2, 3 with 4 and so on, so net 2 also accepts positions that choose
    // net 1; 0 stays alone.
    if ((index + 1) / 2 != (netIndex + 1) / 2 || !HasMen(step.board)) continue;
    out.emplace_back(512);
    owner.RefreshAccumulator(step.board, scratch.data(), out.back().data());
    // If the steps run out first, fewer than count come back, possibly none, which is why
    // BM_Forward tests for empty.
    if (static_cast<int>(out.size()) == count) break;
  }
  return out;
}

// Arguments: net kind (0 built-in, 1 random), net index, 8-bit on, scalar form.
void BM_Forward(benchmark::State& state) {
  const NetSet& set = Nets(static_cast<int>(state.range(0)), state.range(2) != 0);
  const Net& net = set[static_cast<int>(state.range(1))];
  const bool scalar = state.range(3) != 0;
  const auto accumulators = Accumulators(set, static_cast<int>(state.range(1)), 256);
  if (accumulators.empty()) {
    state.SkipWithError("no positions for this net");
    return;
  }
  AlignedArray<std::int16_t> scratch(kScratchValues);
  std::size_t k = 0;
  for (auto _ : state) {
    const std::int16_t* accumulator = accumulators[k++ % accumulators.size()].data();
    benchmark::DoNotOptimize(scalar ? ForwardScalar(net, accumulator, scratch.data())
                                    : ForwardPass(net, accumulator, scratch.data()));
  }
  const char* forms[] = {"int8", "pairs", "generic"};
  state.SetLabel(std::string(state.range(0) ? "random " : "built-in ") + net.name + " " +
                 forms[static_cast<int>(FirstHiddenFormOf(net))] +
                 (net.layers[1].pairWeightsSwapped ? " swapped" : "") + (scalar ? " scalar" : ""));
}
// The product gives 2 * 4 = 8 runs of ForwardPass with the 8-bit flag on; the six single runs turn
// the flag off, use ForwardScalar, or both.
BENCHMARK(BM_Forward)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 7}, {1}, {0}})
    ->Args({0, 0, 0, 1})
    ->Args({1, 0, 0, 1})
    ->Args({1, 1, 0, 0})
    ->Args({1, 2, 0, 0})
    ->Args({1, 1, 1, 1})
    ->Args({1, 1, 0, 1});

// One move's update of the accumulator of the given owner net (0, 1 or 7), from random nets.
void BM_ApplyMoveToAccumulator(benchmark::State& state) {
  const NetSet& set = Nets(1, true);
  const Net& owner = set[static_cast<int>(state.range(0))];
  static const std::vector<Step> steps = GamePositions(4096);
  AlignedArray<std::int16_t> scratch(kScratchValues), parent(512), child(512);
  // This one parent accumulator, of the first position, serves every step, so the child values
  // match the real position only for step 0; the loop measures cost, not results.
  owner.RefreshAccumulator(steps[0].board, scratch.data(), parent.data());
  std::size_t k = 0;
  for (auto _ : state) {
    const Step& step = steps[k++ % steps.size()];
    ApplyMoveToAccumulator(owner, step.move, step.board, parent.data(), child.data());
    benchmark::DoNotOptimize(child.data());
  }
  state.SetLabel(owner.name + " (" + std::to_string(owner.firstLayerSize) + " values)");
}
BENCHMARK(BM_ApplyMoveToAccumulator)->Arg(0)->Arg(1)->Arg(7);

// The fixed seed in GamePositions yields the same steps as in the update benchmark, so the two
// costs can be compared owner by owner.
void BM_RefreshAccumulator(benchmark::State& state) {
  const NetSet& set = Nets(1, true);
  const Net& owner = set[static_cast<int>(state.range(0))];
  static const std::vector<Step> steps = GamePositions(4096);
  AlignedArray<std::int16_t> scratch(kScratchValues), out(512);
  std::size_t k = 0;
  for (auto _ : state) {
    owner.RefreshAccumulator(steps[k++ % steps.size()].board, scratch.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(owner.name);
}
BENCHMARK(BM_RefreshAccumulator)->Arg(0)->Arg(1)->Arg(7);

}  // namespace
}  // namespace korvel
