#pragma once
// Test support for the nets: random nets files and net sets, random positions and games, and a
// reference forward pass computed straight from the parameter blocks.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "board/apply_move.h"
#include "board/board.h"
#include "board/movegen.h"
#include "nn/checkersNN.h"
#include "nn/nets_file.h"
#include "support/process.h"

namespace korvel::nntest {

struct NetSizes {
  std::uint32_t half[3];
  std::uint32_t second[3];
};
constexpr NetSizes kBuiltinSizes{{256, 256, 128}, {16, 16, 16}};

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

inline void PutRandomValues(std::vector<std::uint8_t>& out, std::size_t count, std::mt19937& random,
                            int low = -32768, int high = 32767) {
  std::uniform_int_distribution<int> value(low, high);
  for (std::size_t k = 0; k < count; ++k) {
    const auto v = static_cast<std::uint16_t>(value(random));
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
}

inline void PutRandomBlock(std::vector<std::uint8_t>& out, std::uint32_t inputs, std::uint32_t outputs,
                           std::mt19937& random, int low = -32768, int high = 32767) {
  PutU32(out, (inputs + 1) * outputs);
  PutRandomValues(out, (inputs + 1) * outputs, random, low, high);
}

// A nets file of the given sizes with random values over the whole 16-bit range (first layers
// kept small, as trained ones are, so accumulators do not wrap on every position).
inline std::vector<std::uint8_t> RandomNetsFile(unsigned seed, const NetSizes& sizes, std::uint32_t flags) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> out;
  PutU32(out, 4);
  PutU32(out, 121);
  PutRandomBlock(out, 121, 192, random, -600, 600);
  PutRandomBlock(out, 192, 32, random);
  PutRandomBlock(out, 32, 32, random);
  PutRandomBlock(out, 32, 1, random);
  PutU32(out, 0x50535250);
  PutU32(out, 4);
  for (std::uint32_t h : sizes.half) PutU32(out, h);
  for (std::uint32_t s : sizes.second) PutU32(out, s);
  PutU32(out, flags);
  for (std::uint32_t h : sizes.half) PutRandomValues(out, 121 * h, random, -600, 600);
  const int setOfPhase[4] = {0, 0, 1, 2};
  for (int phase = 0; phase < 4; ++phase) {
    const int s = setOfPhase[phase];
    PutRandomBlock(out, 2 * sizes.half[s], sizes.second[s], random);
    PutRandomBlock(out, sizes.second[s], 32, random);
    PutRandomBlock(out, 32, 1, random);
  }
  return out;
}

inline void AddNet0(NetSet& set) {
  auto net0 = std::make_unique<Net>("CheckersLateEnd", kLateEndFirstLayerSize, 0);
  net0->accumulatorOwner = 0;
  net0->BuildLayout();
  set.nets.push_back(std::move(net0));
}

// Reads a nets file into a fresh set and prepares it; returns ReadNetsFile's count.
inline int LoadFromBytes(NetSet& set, const std::vector<std::uint8_t>& bytes, bool prepare = true) {
  set = NetSet{};
  AddNet0(set);
  NetsReader reader(bytes.data(), bytes.size());
  const int count = ReadNetsFile(set, reader);
  if (prepare) PrepareNetSet(set);
  return count;
}

// The bootstrap nets file as korvel-tool writes it, made once per test program. Tests that need
// exact, known evaluations use these nets; the program's built-in nets are trained ones.
inline const std::vector<std::uint8_t>& BootstrapNetsFile() {
  static const std::vector<std::uint8_t> bytes = [] {
    testing::TempFolder folder;
    testing::RunIn(folder.path(), std::string(KORVEL_TOOL) + " bootstrap-nets out.knn");
    const std::string file = testing::ReadWholeFile(folder.path() / "out.knn");
    return std::vector<std::uint8_t>(file.begin(), file.end());
  }();
  return bytes;
}

// Nine nets whose every parameter is random: no shared halves, no borrowed weights (the form of
// separately trained text nets).
inline void MakeUnsharedRandomSet(NetSet& set, unsigned seed, const NetSizes& sizes, bool use8Bit) {
  std::mt19937 random(seed);
  set = NetSet{};
  AddNet0(set);
  CreatePerspectiveNets(set, sizes.half, sizes.second);
  std::uniform_int_distribution<int> small(-600, 600), full(-32768, 32767);
  for (auto& net : set.nets) {
    for (std::uint32_t l = 0; l < net->layerCount; ++l) {
      NetLayer& layer = net->layers[l];
      for (std::uint32_t k = 0; k < layer.ValueCount(); ++k)
        layer.Weights()[k] = static_cast<std::int16_t>(l == 0 ? small(random) : full(random));
      FinalizeLayer(layer);
    }
    net->loaded = true;
  }
  set.use8BitWeights = use8Bit;
  PrepareNetSet(set);
}

// Colours exchanged and the board turned half a turn, the other side to move.
inline Board FlipColours(const Board& board) {
  auto mirror = [](Bitboard set) {
    Bitboard out = 0;
    for (int b = 0; b < 32; ++b)
      if (set & (1u << b)) out |= 1u << (31 - b);
    return out;
  };
  Board flipped{};
  flipped.pieces[0] = mirror(board.pieces[1]);
  flipped.pieces[1] = mirror(board.pieces[0]);
  flipped.kings = mirror(board.kings);
  flipped.sideToMove = board.sideToMove ^ 1;
  flipped.quietKingMoves = board.quietKingMoves;
  RecomputeDerived(flipped);
  return flipped;
}

// A random legal-looking position: men never on their own promotion row.
inline Board RandomPosition(std::mt19937& random, int maxPerSide = 12, int kingPercent = 30) {
  Board board{};
  std::uniform_int_distribution<int> count(1, maxPerSide), square(0, 31), percent(0, 99);
  for (int side = 0; side < 2; ++side) {
    const int n = count(random);
    for (int placed = 0; placed < n;) {
      const int b = square(random);
      const Bitboard bit = 1u << b;
      if ((board.pieces[0] | board.pieces[1]) & bit) continue;
      const bool king = percent(random) < kingPercent;
      const bool ownPromotionRow = side == 0 ? b >= 28 : b < 4;
      if (!king && ownPromotionRow) continue;
      board.pieces[side] |= bit;
      if (king) board.kings |= bit;
      ++placed;
    }
  }
  board.sideToMove = static_cast<std::uint8_t>(percent(random) % 2);
  RecomputeDerived(board);
  return board;
}

// Positions along a random game from `start`, at most `plies` moves, with the move made from
// each (the last position has no move).
struct GameStep {
  Board board;
  Move move;
};
inline std::vector<GameStep> RandomGame(std::mt19937& random, const Board& start, int plies) {
  std::vector<GameStep> steps;
  Board board = start;
  for (int p = 0; p < plies; ++p) {
    MoveList list;
    GenerateMoves(board, list);
    if (list.count == 0) break;
    const Move move = list.moves[std::uniform_int_distribution<int>(0, list.count - 1)(random)];
    steps.push_back({board, move});
    ApplyMove(board, move);
  }
  steps.push_back({board, kNoMove});
  return steps;
}

// The forward pass computed directly from the net's own parameters (never from the derived
// layouts), with 64-bit sums wrapped to 32 bits at the end.
inline int ReferenceForward(const Net& net, const std::int16_t* accumulator, bool eightBit) {
  auto saturate = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -32768, 32767)); };
  auto wrap32 = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
  std::vector<int> input(accumulator, accumulator + net.layers[1].inputs);
  for (std::uint32_t d = 1; d < net.layerCount; ++d) {
    const NetLayer& layer = net.layers[d];
    std::vector<int> output(layer.outputs);
    for (std::uint32_t j = 0; j < layer.outputs; ++j) {
      std::int64_t sum = 0;
      if (d == 1 && eightBit) {
        sum = layer.Biases()[j];
        for (std::uint32_t i = 0; i < layer.inputs; ++i) {
          const int a = std::min(127, std::clamp(saturate(input[i] + 8) >> 4, 0, 255));
          const int w = LayerWeight(layer, j, i);
          const int w8 = std::clamp(w >= 0 ? (w + 8) / 16 : -((-w + 8) / 16), -128, 127);
          sum += a * w8;
        }
        output[j] = std::max(0, saturate(wrap32(sum)));
        continue;
      }
      sum = static_cast<std::int64_t>(layer.Biases()[j]) * 256;
      for (std::uint32_t i = 0; i < layer.inputs; ++i) {
        const int x = d == 1 ? std::max(0, input[i]) : input[i];
        sum += static_cast<std::int64_t>(x) * LayerWeight(layer, j, i);
      }
      const std::int32_t shifted = wrap32(sum) >> 8;
      if (layer.isOutput) return std::clamp(shifted, -32767, 32767);
      output[j] = std::max(0, saturate(shifted));
    }
    input = output;
  }
  return 0;
}

}  // namespace korvel::nntest
