#pragma once
// The forward pass: a net's accumulator (its first-layer outputs) to its raw score.
//
// Layer 1 takes the first form that applies: 8-bit (activations x/16 rounded, clipped to 127,
// times 8-bit weights), 16-bit pairs (activations max(0, x), sparse over non-zero input pairs), or
// the generic dense form; the later layers are dense. The AVX2 form and its scalar twin compute
// the same 32-bit wrapping sums, shifts, saturations and clamps, so they agree bit for bit.
#include <cstdint>

namespace korvel {

class NeuralNet;

enum class FirstHiddenForm { kInt8, kPairs, kGeneric };

FirstHiddenForm FirstHiddenFormOf(const NeuralNet& net);

// Both return 0 for a net of fewer than 2 layers; scratch holds kScratchValues values.
int ForwardScalar(const NeuralNet& net, const std::int16_t* accumulator, std::int16_t* scratch);
#ifndef KORVEL_PORTABLE
int ForwardAvx2(const NeuralNet& net, const std::int16_t* accumulator, std::int16_t* scratch);
#endif

inline int ForwardPass(const NeuralNet& net, const std::int16_t* accumulator, std::int16_t* scratch) {
#ifdef KORVEL_PORTABLE
  return ForwardScalar(net, accumulator, scratch);
#else
  return ForwardAvx2(net, accumulator, scratch);
#endif
}

}  // namespace korvel
