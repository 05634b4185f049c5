#pragma once
// The checkers nets: nine small fully connected nets with 16-bit fixed-point weights (value x 256),
// one per game phase and side to move, and the set that holds them.
//
// Net 0 (121 inputs, 192-32-32-1) serves positions of fewer than 7 pieces. Nets 1-8 are
// perspective nets (240 inputs: every piece seen from both sides) in B/W pairs for the Early,
// EarlyMid, Mid and End phases; a pair shares one first layer and one accumulator, and the W net
// is the B net reading the accumulator halves swapped with its output negated, so every raw score
// is from Black's point of view. The nets file holds exactly this derivable form, which is why
// savenets refuses nets that are not in it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "nn/net_layer.h"

namespace korvel {

constexpr int kMaxNetLayers = 4;
constexpr int kNetCount = 9;
constexpr int kSingleNetInputs = 121;
constexpr int kPerspectiveInputs = 240;
constexpr int kLateEndFirstLayerSize = 192;
// Per-thread scratch of ComputeInputs and the forward pass: 2560 bytes.
constexpr int kScratchValues = 1280;

class NeuralNet {
 public:
  virtual ~NeuralNet();
  NeuralNet() = default;
  NeuralNet(const NeuralNet&) = delete;
  NeuralNet& operator=(const NeuralNet&) = delete;

  // Places the layers and allocates their parameters; a net whose parameters could not be
  // allocated has none (parameters null) and cannot be loaded.
  virtual void BuildLayout() = 0;
  // Writes the input vector (inputCount values from scratch[0]) and the accumulator (at layer 0's
  // activationOffset) of the board.
  virtual void ComputeInputs(const Board& board, std::int16_t* scratch) const = 0;
  virtual int RefreshAccumulator(const Board& board, std::int16_t* scratch, std::int16_t* accumulator) const;
  // Raw score, -32767 .. 32767, from Black's point of view.
  virtual int Forward(const std::int16_t* accumulator, std::int16_t* scratch) const;
  virtual void SetName(const std::string& name);

  NetLayer layers[kMaxNetLayers];
  std::uint32_t layerCount = 0;
  std::uint32_t inputCount = 0;
  std::int16_t* parameters = nullptr;  // 64-byte aligned, owned
  std::uint32_t parameterCount = 0;    // sum of (inputs + 1) * outputs
  std::string weightsPath;             // "NN/" + name + "Weights.txt"
  std::string structPath;              // "NN/" + name + "Struct.txt"
  std::string name;
  bool loaded = false;
  std::uint32_t firstLayerSize = 0;

 protected:
  // Appends a layer and places its weights and activations; AllocateParameters finishes the block.
  void AppendLayer(std::uint32_t inputs, std::uint32_t outputs, bool accumulated, bool output);
  void AllocateParameters();
  void ReleaseParameters();
};

class Net final : public NeuralNet {
 public:
  Net(const std::string& name, std::uint32_t firstLayerSize, std::uint32_t netIndex);

  void BuildLayout() override;
  void ComputeInputs(const Board& board, std::int16_t* scratch) const override;

  std::uint32_t colourInputs[2] = {0, 0};
  std::int32_t accumulatorOwner = -1;
  bool isPerspective = false;
  std::uint32_t secondLayerSize = 32;
  std::uint32_t netIndex = 0;
  std::int32_t inputIndex[2][12][32] = {};  // [view][piece code][bit]
};

struct NetSet {
  std::vector<std::unique_ptr<Net>> nets;
  // Where the nets came from, for the engine report: "NN text nets", a file path, "built in", ...
  std::string sourceLabel;
  // The 8-bit first hidden layers (nets file flag bit 0, or the text configuration's "int8").
  bool use8BitWeights = false;
  // Counters of PrepareNetSet, reported by netcheck: shared weight sets and 8-bit layers.
  int sharedCount = 0;
  int int8Count = 0;
  // Set when the parameters or the derived weights of a net could not be allocated: such a net
  // stays unloaded (or, for the 8-bit form, would compute other values), and the set is unusable.
  bool outOfMemory = false;

  int Size() const { return static_cast<int>(nets.size()); }
  Net& operator[](int index) { return *nets[index]; }
  const Net& operator[](int index) const { return *nets[index]; }
};

// Whether perspective nets of these first-layer half sizes and second-layer sizes (sets noking,
// mid, end) can be built: every length a multiple of 16 that the forward pass handles and whose
// activations fit the scratch block.
bool PerspectiveSizesUsable(const std::uint32_t halfSizes[3], const std::uint32_t secondSizes[3]);

// Appends nets 1-8 (B and W for Early, EarlyMid, Mid, End) with their layouts; false (nothing
// appended) when the sizes are unusable or the memory cannot be had (then outOfMemory is set).
bool CreatePerspectiveNets(NetSet& set, const std::uint32_t halfSizes[3], const std::uint32_t secondSizes[3]);

// After loading: shares first-layer rows and pair weights within each loaded B/W pair and builds
// the 8-bit weights when they are switched on.
void PrepareNetSet(NetSet& set);

int LoadedNetCount(const NetSet& set);
// The longest accumulator of the set: the size of each search-stack accumulator.
int LargestFirstLayerSize(const NetSet& set);

}  // namespace korvel
