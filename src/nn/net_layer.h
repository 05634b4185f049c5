#pragma once
// One fully connected layer of a net and the faster weight layouts derived from it after loading.
//
// Values are 16-bit fixed point with 8 fractional bits. The first layer (isAccumulated) keeps its
// weights input-major, one contiguous row per input, because the accumulator adds whole rows;
// every other layer keeps them output-major, then its biases.
#include <cstdint>

namespace korvel {

constexpr int kMaxLayerOutputs = 512;

struct NetLayer {
  std::uint32_t inputs = 0;
  std::uint32_t outputs = 0;
  std::int16_t* parameters = nullptr;  // the net's parameter block, shared by its layers
  std::uint32_t weightOffset = 0;
  std::uint32_t biasOffset = 0;                // weightOffset + inputs * outputs
  std::int32_t bias32[kMaxLayerOutputs] = {};  // biases << 8, the start of a 32-bit sum
  // Interleaved input pairs for the sparse 16-bit path (hidden layers after the first with 16 or
  // 32 outputs): the two weights of output j for inputs 2p and 2p + 1 sit at (p * outputs + j) * 2
  // and + 1.
  std::int16_t* pairWeights = nullptr;
  bool ownsPairWeights = false;
  // Borrowed from the other net of a phase pair, whose inputs are this layer's with the halves
  // swapped; the forward pass rotates its input to match.
  bool pairWeightsSwapped = false;
  // 120 when input r + 120 feeds the second half of the outputs exactly as input r feeds the first.
  std::int32_t sharedHalfRows = 0;
  // Weights / 16 as bytes for the 8-bit path: output j, input i at (i % 4) + 4 * (j + (i / 4) * outputs).
  std::int8_t* int8Weights = nullptr;
  bool isOutput = false;
  bool isAccumulated = false;
  std::int32_t activationOffset = 0;  // int16 index of this layer's outputs in the forward scratch

  const std::int16_t* Weights() const { return parameters + weightOffset; }
  std::int16_t* Weights() { return parameters + weightOffset; }
  const std::int16_t* Biases() const { return parameters + biasOffset; }
  std::int16_t* Biases() { return parameters + biasOffset; }
  std::uint32_t ValueCount() const { return (inputs + 1) * outputs; }  // weights and biases
};

// Weight from input i to output j, whatever the layer's storage order.
inline std::int16_t LayerWeight(const NetLayer& layer, std::uint32_t j, std::uint32_t i) {
  return layer.isAccumulated ? layer.Weights()[i * layer.outputs + j] : layer.Weights()[j * layer.inputs + i];
}

// After the layer's parameters were written: fills bias32, drops derived layouts and borrowed
// pair weights, and rebuilds the pair weights of a qualifying layer.
void FinalizeLayer(NetLayer& layer);

// Hidden layers after the first with at least 128 inputs, a multiple of 32, have an 8-bit form.
bool QualifiesForInt8Weights(const NetLayer& layer);

// Builds the 8-bit weights of a qualifying hidden layer; false for any other layer, and when the
// memory for them cannot be had.
bool MakeInt8Weights(NetLayer& layer);

// For a 240-input first layer: true (and sharedHalfRows = 120) when its two views share rows.
bool CheckHalfSymmetry(NetLayer& layer);

// Lets the W net's layer 1 borrow the B net's pair weights when they differ only by the swapped
// input halves.
bool ShareSwappedPairWeights(NetLayer& wLayer, NetLayer& bLayer);

// Frees what the layer owns (its own pair weights and 8-bit weights).
void ReleaseLayer(NetLayer& layer);

}  // namespace korvel
