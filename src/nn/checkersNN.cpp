/*
 * Lays out the nets in memory, computes their first-layer accumulators and prepares a loaded set
 * for evaluation. BuildLayout chains AppendLayer calls, each placing its layer behind the previous
 * one, and then allocates one parameter block that the layers point into. Scoring takes two steps:
 * ComputeInputs, directly or through RefreshAccumulator, yields an accumulator, and Forward turns
 * it into a raw score. For the paired nets, CreatePerspectiveNets comes first, then the loading of
 * weights, then PrepareNetSet.
 */
#include "nn/checkersNN.h"

#include <algorithm>
#include <cstring>

#include "nn/aligned_memory.h"
#include "nn/forward.h"
#include "nn/input_features.h"
#include "nn/net_choice.h"

namespace korvel {
namespace {

constexpr std::uint32_t RoundUp(std::uint32_t value, std::uint32_t multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

// Per phase with a B/W pair (Early, EarlyMid, Mid, End): which first-layer set (and so which
// sizes) it uses, and which net owns its accumulator.
constexpr int kPhaseSet[4] = {0, 0, 1, 2};
// Owners are net indices, here the B net of a pair. Early and EarlyMid use the same set, so nets 1
// to 4 name net 1, while 5 and 6 name 5, and 7 and 8 name 7.
constexpr int kPhaseOwner[4] = {1, 1, 5, 7};

}  // namespace

NeuralNet::~NeuralNet() { ReleaseParameters(); }

// Layers are released before the reset wipes their fields. Zeroed counts let BuildLayout start
// again at layer 0, and the null pointer keeps the block from being freed twice.
void NeuralNet::ReleaseParameters() {
  for (NetLayer& layer : layers) {
    ReleaseLayer(layer);
    layer = NetLayer{};
  }
  FreeAligned(parameters);
  parameters = nullptr;
  parameterCount = 0;
  layerCount = 0;
}

// Call in forward order, at most kMaxNetLayers times, with inputCount already set: the first
// layer's activations follow the rounded-up inputs, so 121 inputs give offset 128.
void NeuralNet::AppendLayer(std::uint32_t inputs, std::uint32_t outputs, bool accumulated, bool output) {
  NetLayer& layer = layers[layerCount];
  layer = NetLayer{};
  layer.inputs = inputs;
  layer.outputs = outputs;
  layer.isAccumulated = accumulated;
  layer.isOutput = output;
  if (layerCount == 0) {
    layer.weightOffset = 0;
    layer.activationOffset = static_cast<std::int32_t>(RoundUp(inputCount, 32));
  } else {
    const NetLayer& previous = layers[layerCount - 1];
    // Each layer starts on a 32-byte boundary so the vector code reads whole lanes.
    layer.weightOffset = RoundUp(previous.biasOffset + previous.outputs, 16);
    layer.activationOffset = static_cast<std::int32_t>(
        RoundUp(static_cast<std::uint32_t>(previous.activationOffset) + previous.outputs, 32));
  }
  layer.biasOffset = layer.weightOffset + inputs * outputs;
  parameterCount += layer.ValueCount();
  ++layerCount;
}

void NeuralNet::AllocateParameters() {
  // parameterCount leaves out the alignment gaps, at most 15 values per layer, which the extra 31
  // per layer cover. If the allocation fails, the layers get a null pointer too.
  parameters = AllocateAligned<std::int16_t>(parameterCount + 31 * layerCount);
  for (std::uint32_t l = 0; l < layerCount; ++l) layers[l].parameters = parameters;
}

int NeuralNet::RefreshAccumulator(const Board& board, std::int16_t* scratch,
                                  std::int16_t* accumulator) const {
  ComputeInputs(board, scratch);
  std::memcpy(accumulator, scratch + layers[0].activationOffset, firstLayerSize * sizeof(std::int16_t));
  return static_cast<int>(firstLayerSize);
}

int NeuralNet::Forward(const std::int16_t* accumulator, std::int16_t* scratch) const {
  return ForwardPass(*this, accumulator, scratch);
}

void NeuralNet::SetName(const std::string& newName) {
  name = newName;
  weightsPath = "NN/" + name + "Weights.txt";
  structPath = "NN/" + name + "Struct.txt";
}

Net::Net(const std::string& netName, std::uint32_t firstSize, std::uint32_t index) {
  firstLayerSize = firstSize;
  netIndex = index;
  SetName(netName);
}

// isPerspective and both layer sizes must be set before this call, since they decide the layout.
// The single net gets 60 + 60 + 1 = 121 inputs.
void Net::BuildLayout() {
  ReleaseParameters();
  colourInputs[0] = 60;
  colourInputs[1] = 60;
  FillInputIndex(inputIndex, colourInputs[0]);
  inputCount = isPerspective ? kPerspectiveInputs : colourInputs[0] + colourInputs[1] + 1;
  AppendLayer(inputCount, firstLayerSize, true, false);
  AppendLayer(firstLayerSize, secondLayerSize, false, false);
  AppendLayer(secondLayerSize, 32, false, false);
  AppendLayer(32, 1, false, true);
  AllocateParameters();
}

void Net::ComputeInputs(const Board& board, std::int16_t* scratch) const {
  // Only ones are written below, so the inputs of the last position must be cleared first.
  std::fill(scratch, scratch + inputCount, std::int16_t{0});
  for (int side = 0; side < 2; ++side)
    for (Bitboard set = board.pieces[side]; set; set &= set - 1) {
      const int bit = __builtin_ctz(set);
      // Gives 1 or 2 for a man and 5 or 6 for a king, depending on the side.
      const int code = side + 1 + ((board.kings >> bit) & 1) * 4;
      scratch[inputIndex[0][code][bit]] = 1;
      if (isPerspective) scratch[inputIndex[1][code][bit]] = 1;
    }
  if (!isPerspective && board.sideToMove == kBlack) scratch[kSideToMoveInput] = 1;

  RowTerms halfA, halfB;
  CollectBoardRows(*this, board, halfA, halfB);
  // The accumulator starts from the biases and takes the collected rows; the input vector written
  // above is not read for it.
  ApplyNetRowTerms(*this, scratch + layers[0].activationOffset, layers[0].Biases(), halfA, halfB);
}

// The range checks come before the sums, so the sums cannot wrap. A half of 256 with a second
// layer of 32 gives offsets 256, 768, 800 and 832, so 833 of the 1280 scratch values are needed.
bool PerspectiveSizesUsable(const std::uint32_t halfSizes[3], const std::uint32_t secondSizes[3]) {
  for (int s = 0; s < 3; ++s) {
    const std::uint32_t half = halfSizes[s];
    const std::uint32_t second = secondSizes[s];
    if (half < 16 || half > kMaxLayerOutputs / 2 || half % 16 != 0) return false;
    if (second < 16 || second > kMaxLayerOutputs || second % 16 != 0) return false;
    const std::uint32_t first = RoundUp(kPerspectiveInputs, 32);
    const std::uint32_t hidden1 = RoundUp(first + 2 * half, 32);
    const std::uint32_t hidden2 = RoundUp(hidden1 + second, 32);
    const std::uint32_t output = RoundUp(hidden2 + 32, 32);
    if (output + 1 > static_cast<std::uint32_t>(kScratchValues)) return false;
  }
  return true;
}

bool CreatePerspectiveNets(NetSet& set, const std::uint32_t halfSizes[3],
                           const std::uint32_t secondSizes[3]) {
  if (!PerspectiveSizesUsable(halfSizes, secondSizes)) return false;
  const std::size_t before = set.nets.size();
  for (int phase = 0; phase < 4; ++phase) {
    const int s = kPhaseSet[phase];
    for (int w = 0; w < 2; ++w) {
      const std::string name = std::string(kPhaseStems[phase]) + (w ? "W" : "B");
      // The first layer holds both views, hence twice the half size. Phase 2 with w = 1 gets index
      // 6; this matches the position in the vector only if the set already holds exactly net 0.
      auto net = std::make_unique<Net>(name, 2 * halfSizes[s], static_cast<std::uint32_t>(2 * phase + 1 + w));
      net->isPerspective = true;
      net->secondLayerSize = secondSizes[s];
      net->accumulatorOwner = kPhaseOwner[phase];
      net->BuildLayout();
      if (!net->parameters) {
        // Drops the nets this call has already appended, so the caller gets all eight or none.
        set.nets.resize(before);
        set.outOfMemory = true;
        return false;
      }
      set.nets.push_back(std::move(net));
    }
  }
  return true;
}

// Finds pairs by position, B at odd indices and W right after, and skips a pair unless both are
// loaded. The counters are added to, not reset, so a second call would count again.
void PrepareNetSet(NetSet& set) {
  if (set.Size() < kNetCount) return;
  for (int b = 1; b < kNetCount; b += 2) {
    Net& black = set[b];
    Net& white = set[b + 1];
    if (!black.loaded || !white.loaded) continue;
    set.sharedCount += CheckHalfSymmetry(black.layers[0]) + CheckHalfSymmetry(white.layers[0]) +
                       ShareSwappedPairWeights(white.layers[1], black.layers[1]);
    if (!set.use8BitWeights) continue;
    for (NetLayer* layer : {&black.layers[1], &white.layers[1]}) {
      if (MakeInt8Weights(*layer)) {
        ++set.int8Count;
      } else if (QualifiesForInt8Weights(*layer)) {
        set.outOfMemory = true;  // no room for the 8-bit form
      }
    }
  }
}

int LoadedNetCount(const NetSet& set) {
  int count = 0;
  for (const auto& net : set.nets) count += net->loaded;
  return count;
}

int LargestFirstLayerSize(const NetSet& set) {
  std::uint32_t largest = 0;
  for (const auto& net : set.nets) largest = std::max(largest, net->firstLayerSize);
  return static_cast<int>(largest);
}

}  // namespace korvel
