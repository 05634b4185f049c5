// Scalar twin of the forward pass: plain loops over the same layouts with the same wrapping
// 32-bit sums and saturations as the vector code.
#include <algorithm>
#include <cstdint>

#include "nn/checkersNN.h"
#include "nn/forward.h"

namespace korvel {
namespace {

// The clamp comes before the cast: 40000 becomes 32767, where narrowing alone would wrap it to
// -25536.
std::int16_t Saturate16(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32768, 32767));
}

std::int16_t ReluSaturated(std::int32_t value) { return std::max<std::int16_t>(0, Saturate16(value)); }

// Wrapping 32-bit arithmetic, as the vector lanes do it.
std::uint32_t Product(std::int32_t a, std::int32_t b) { return static_cast<std::uint32_t>(a * b); }

// Dense rule: returns the raw score for an output layer, 0 otherwise.
int DenseLayer(const NetLayer& layer, const std::int16_t* input, std::int16_t* output) {
  // Stored output-major: output j owns `layer.inputs` consecutive weights.
  const std::int16_t* weights = layer.Weights();
  for (std::uint32_t j = 0; j < layer.outputs; ++j) {
    // bias32 holds the bias times 256, the scale of a product of two values with 8 fractional
    // bits. Input 256 (1.0), weight 128 (0.5) and bias 64 (0.25) sum to 32768 + 16384 = 49152,
    // which the shift by 8 turns into 192, or 0.75.
    std::uint32_t sum = static_cast<std::uint32_t>(layer.bias32[j]);
    const std::int16_t* row = weights + j * layer.inputs;
    for (std::uint32_t i = 0; i < layer.inputs; ++i) sum += Product(input[i], row[i]);
    const std::int32_t shifted = static_cast<std::int32_t>(sum) >> 8;
    // An output layer yields its first output only and skips the ReLU, so the score keeps its
    // sign. The bounds are symmetric, so negating the score still fits 16 bits.
    if (layer.isOutput) {
      output[0] = static_cast<std::int16_t>(std::clamp<std::int32_t>(shifted, -32767, 32767));
      return output[0];
    }
    output[j] = ReluSaturated(shifted);
  }
  return 0;
}

void Int8Layer(const NetLayer& layer, const std::int16_t* accumulator, std::int16_t* output) {
  std::uint8_t activation[kMaxLayerOutputs];
  for (std::uint32_t i = 0; i < layer.inputs; ++i) {
    // Drops four fractional bits, rounding to nearest: 256 becomes 16, and 100 becomes 108 >> 4 =
    // 6. Negative values end at 0 and large ones at 127, just under 8.0.
    const int rounded = Saturate16(accumulator[i] + 8) >> 4;
    activation[i] = static_cast<std::uint8_t>(std::min(127, std::clamp(rounded, 0, 255)));
  }
  // 32 slots suffice because FirstHiddenFormOf selects this path only for 16 or 32 outputs;
  // PairLayer relies on the same limit.
  std::uint32_t sums[32];
  for (std::uint32_t j = 0; j < layer.outputs; ++j)
    sums[j] = static_cast<std::uint32_t>(layer.bias32[j] >> 8);
  // Each group of four inputs has one block holding four adjacent bytes per output, the order
  // MakeInt8Weights writes. A group of four zeros adds nothing to the sums, so it can be skipped.
  for (std::uint32_t g = 0; g < layer.inputs / 4; ++g) {
    const std::uint8_t* a = activation + 4 * g;
    if ((a[0] | a[1] | a[2] | a[3]) == 0) continue;
    const std::int8_t* block = layer.int8Weights + 4 * g * layer.outputs;
    for (std::uint32_t j = 0; j < layer.outputs; ++j)
      for (int k = 0; k < 4; ++k) sums[j] += Product(a[k], block[4 * j + k]);
  }
  // Activations (x16) times weights (x16) are already in the x256 scale: no shift.
  for (std::uint32_t j = 0; j < layer.outputs; ++j)
    output[j] = ReluSaturated(static_cast<std::int32_t>(sums[j]));
}

void PairLayer(const NetLayer& layer, const std::int16_t* accumulator, std::int16_t* output) {
  const std::uint32_t inputs = layer.inputs;
  std::int16_t activation[kMaxLayerOutputs];
  for (std::uint32_t chunk = 0; chunk < inputs; chunk += 16) {
    // Borrowed weights expect the input halves exchanged. With 512 inputs, chunk 0 lands at 256
    // and chunk 256 at 0; the biases belong to outputs and need no such change.
    const std::uint32_t at = layer.pairWeightsSwapped ? (chunk + inputs / 2) % inputs : chunk;
    for (std::uint32_t t = 0; t < 16; ++t)
      activation[at + t] = std::max<std::int16_t>(0, accumulator[chunk + t]);
  }
  std::uint32_t sums[32];
  for (std::uint32_t j = 0; j < layer.outputs; ++j) sums[j] = static_cast<std::uint32_t>(layer.bias32[j]);
  for (std::uint32_t p = 0; p < inputs / 2; ++p) {
    const std::int16_t a0 = activation[2 * p];
    const std::int16_t a1 = activation[2 * p + 1];
    if (a0 == 0 && a1 == 0) continue;
    const std::int16_t* block = layer.pairWeights + 2 * p * layer.outputs;
    for (std::uint32_t j = 0; j < layer.outputs; ++j)
      sums[j] += Product(a0, block[2 * j]) + Product(a1, block[2 * j + 1]);
  }
  for (std::uint32_t j = 0; j < layer.outputs; ++j)
    output[j] = ReluSaturated(static_cast<std::int32_t>(sums[j]) >> 8);
}

}  // namespace

// The derived layouts present on layer 1 decide the path, and 8-bit weights win when both exist.
// Adding or dropping a layout therefore changes the arithmetic used, since the 8-bit form rounds
// and the pair form does not.
FirstHiddenForm FirstHiddenFormOf(const NeuralNet& net) {
  if (net.layerCount < 2) return FirstHiddenForm::kGeneric;
  const NetLayer& layer = net.layers[1];
  const bool narrow = layer.outputs == 16 || layer.outputs == 32;
  if (layer.isOutput || !narrow) return FirstHiddenForm::kGeneric;
  if (layer.int8Weights) return FirstHiddenForm::kInt8;
  if (layer.pairWeights) return FirstHiddenForm::kPairs;
  return FirstHiddenForm::kGeneric;
}

// Layer 0 is already summed in `accumulator`, so the loop starts at layer 1. Each layer writes at
// its own activationOffset in `scratch` and the next one reads from there; the result is whatever
// the last layer returned.
int ForwardScalar(const NeuralNet& net, const std::int16_t* accumulator, std::int16_t* scratch) {
  if (net.layerCount < 2) return 0;
  const std::int16_t* input = accumulator;
  int result = 0;
  for (std::uint32_t d = 1; d < net.layerCount; ++d) {
    const NetLayer& layer = net.layers[d];
    std::int16_t* output = scratch + layer.activationOffset;
    if (d == 1) {
      switch (FirstHiddenFormOf(net)) {
        case FirstHiddenForm::kInt8:
          Int8Layer(layer, input, output);
          break;
        case FirstHiddenForm::kPairs:
          PairLayer(layer, input, output);
          break;
        case FirstHiddenForm::kGeneric: {
          std::int16_t activation[kMaxLayerOutputs];
          // The accumulator arrives without a ReLU. This path applies it to a copy, leaving the
          // caller's accumulator unchanged for later incremental use, while the other two paths
          // rectify internally. Deeper layers read outputs that are already rectified.
          for (std::uint32_t i = 0; i < layer.inputs; ++i)
            activation[i] = std::max<std::int16_t>(0, input[i]);
          result = DenseLayer(layer, activation, output);
          break;
        }
      }
    } else {
      result = DenseLayer(layer, input, output);
    }
    input = output;
  }
  return result;
}

}  // namespace korvel
