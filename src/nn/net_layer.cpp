/*
 * Derives the pair and 8-bit weight layouts from a layer's plain weights and manages their memory.
 * FinalizeLayer must run after each parameter change, because it resets the derived state; the
 * 8-bit weights, the half-symmetry mark and pair sharing are then added by separate calls. Pair
 * weights may be borrowed from another layer, and ownsPairWeights decides who frees them.
 */
#include "nn/net_layer.h"

#include "nn/aligned_memory.h"

namespace korvel {
namespace {

bool IsHiddenMiddleLayer(const NetLayer& layer) {
  return !layer.isAccumulated && !layer.isOutput && (layer.outputs == 16 || layer.outputs == 32);
}

// Layer 1 of 128 inputs or more takes the sparse pair path. The narrow layer after it (16 or 32
// inputs) keeps pairs too: broadcasting input pairs needs no horizontal sums, which made that
// small layer cost almost as much as the wide one.
bool QualifiesForPairWeights(const NetLayer& layer) {
  return IsHiddenMiddleLayer(layer) && layer.inputs % 16 == 0 && layer.inputs > 0;
}

// w / 16 rounded to nearest with halves away from zero, then clipped to a byte.
std::int8_t ToInt8Weight(std::int16_t weight) {
  // Widened to int so that -32768 can be negated. 24 gives 2 and -24 gives -2, while 2040 rounds
  // to 128 and is clipped to 127.
  const int w = weight;
  const int rounded = w >= 0 ? (w + 8) / 16 : -((-w + 8) / 16);
  return static_cast<std::int8_t>(rounded < -128 ? -128 : (rounded > 127 ? 127 : rounded));
}

void FillPairWeights(NetLayer& layer) {
  const std::uint32_t outputs = layer.outputs;
  for (std::uint32_t p = 0; p < layer.inputs / 2; ++p)
    for (std::uint32_t j = 0; j < outputs; ++j) {
      // With 16 outputs, the weights of output 3 for inputs 4 and 5 (p = 2) go to 70 and 71.
      layer.pairWeights[(p * outputs + j) * 2] = LayerWeight(layer, j, 2 * p);
      layer.pairWeights[(p * outputs + j) * 2 + 1] = LayerWeight(layer, j, 2 * p + 1);
    }
}

}  // namespace

bool QualifiesForInt8Weights(const NetLayer& layer) {
  return IsHiddenMiddleLayer(layer) && layer.inputs % 32 == 0 && layer.inputs >= 128;
}

void FinalizeLayer(NetLayer& layer) {
  FreeAligned(layer.int8Weights);
  layer.int8Weights = nullptr;
  for (std::uint32_t j = 0; j < layer.outputs && j < kMaxLayerOutputs; ++j)
    layer.bias32[j] = static_cast<std::int32_t>(layer.Biases()[j]) * 256;
  layer.sharedHalfRows = 0;
  // A borrowed buffer is only forgotten, since the other layer frees it. A fresh layer also passes
  // here and becomes the owner of whatever is allocated below.
  if (!layer.ownsPairWeights) {
    layer.pairWeights = nullptr;
    layer.ownsPairWeights = true;
    layer.pairWeightsSwapped = false;
  }
  if (QualifiesForPairWeights(layer)) {
    if (!layer.pairWeights) layer.pairWeights = AllocateAligned<std::int16_t>(layer.inputs * layer.outputs);
    // Without room for the pair layout the forward pass reads the plain weights, to the same sums.
    if (layer.pairWeights) FillPairWeights(layer);
  }
}

bool MakeInt8Weights(NetLayer& layer) {
  if (!QualifiesForInt8Weights(layer)) return false;
  const std::uint32_t outputs = layer.outputs;
  if (!layer.int8Weights) layer.int8Weights = AllocateAligned<std::int8_t>(layer.inputs * outputs);
  if (!layer.int8Weights) return false;
  // With 16 outputs, input 6 and output 2 map to 2 + 4 * (2 + 16) = 74.
  for (std::uint32_t i = 0; i < layer.inputs; ++i)
    for (std::uint32_t j = 0; j < outputs; ++j)
      layer.int8Weights[(i % 4) + 4 * (j + (i / 4) * outputs)] = ToInt8Weight(LayerWeight(layer, j, i));
  return true;
}

// Compares only the two blocks that RowsOfPiece treats as shared. A mismatch leaves sharedHalfRows
// as it was, so the reset in FinalizeLayer has to come first.
bool CheckHalfSymmetry(NetLayer& layer) {
  if (layer.inputs != 240) return false;
  const std::uint32_t outputs = layer.outputs;
  const std::uint32_t half = outputs / 2;
  const std::int16_t* w = layer.Weights();
  for (std::uint32_t r = 0; r < 120; ++r)
    for (std::uint32_t c = 0; c < half; ++c)
      if (w[(r + 120) * outputs + half + c] != w[r * outputs + c]) return false;
  layer.sharedHalfRows = 120;
  return true;
}

bool ShareSwappedPairWeights(NetLayer& wLayer, NetLayer& bLayer) {
  if (!wLayer.pairWeights || !bLayer.pairWeights || bLayer.pairWeightsSwapped) return false;
  if (wLayer.inputs != bLayer.inputs || wLayer.outputs != bLayer.outputs) return false;
  const std::uint32_t inputs = wLayer.inputs;
  // Pair-weight layers have a multiple of 16 inputs, so this leaves multiples of 32. Each half is
  // then made of whole 16-value chunks, which is how PairLayer rotates; 48 inputs would give
  // halves of 24 and are refused.
  if (inputs & 0x1Eu) return false;
  for (std::uint32_t j = 0; j < wLayer.outputs; ++j)
    if (wLayer.Biases()[j] != bLayer.Biases()[j]) return false;
  for (std::uint32_t j = 0; j < wLayer.outputs; ++j)
    for (std::uint32_t i = 0; i < inputs; ++i)
      if (LayerWeight(wLayer, j, i) != LayerWeight(bLayer, j, (i + inputs / 2) % inputs)) return false;
  // From here wLayer reads bLayer's buffer, so bLayer must keep it alive, and refilling it changes
  // both layers.
  if (wLayer.ownsPairWeights) FreeAligned(wLayer.pairWeights);
  wLayer.pairWeights = bLayer.pairWeights;
  wLayer.ownsPairWeights = false;
  wLayer.pairWeightsSwapped = true;
  return true;
}

void ReleaseLayer(NetLayer& layer) {
  if (layer.ownsPairWeights) FreeAligned(layer.pairWeights);
  FreeAligned(layer.int8Weights);
  layer.pairWeights = nullptr;
  layer.int8Weights = nullptr;
  layer.ownsPairWeights = false;
  layer.pairWeightsSwapped = false;
}

}  // namespace korvel
