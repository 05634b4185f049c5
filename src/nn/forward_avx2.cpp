// AVX2 forward pass. Layer 1 skips the inputs that are zero after the activation: a vector
// compare finds the non-zero groups of each block, and the mask table turns the block's 8-bit
// mask into group numbers appended to an index list, so the layer's cost follows the number of
// active groups. Every sum is a 32-bit wrapping lane sum, as in the scalar twin.
#ifndef KORVEL_PORTABLE
#include <immintrin.h>

#include <array>
#include <cstring>

#include "nn/checkersNN.h"
#include "nn/forward.h"

namespace korvel {
namespace {

// Entry m: the numbers of the set bits of m in increasing order, the rest 0.
constexpr auto BuildMaskTable() {
  std::array<std::array<std::uint16_t, 8>, 256> table{};
  for (int m = 0; m < 256; ++m) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (m & (1 << bit)) table[m][n++] = static_cast<std::uint16_t>(bit);
  }
  return table;
}
alignas(64) constexpr auto kMaskTable = BuildMaskTable();

// One entry per input group (512 / 2 at most) plus the 8 a block writes past the list's end.
constexpr int kIndexListSize = kMaxLayerOutputs / 2 + 8;

inline __m256i Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
inline void Store(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }

inline std::int32_t Load32(const void* p) {
  std::int32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Appends base + the positions of the set bits of mask to the list.
inline int AppendGroups(std::uint16_t* list, int count, unsigned mask, int base) {
  const __m128i entry = _mm_load_si128(reinterpret_cast<const __m128i*>(kMaskTable[mask].data()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(list + count),
                   _mm_add_epi16(entry, _mm_set1_epi16(static_cast<std::int16_t>(base))));
  return count + __builtin_popcount(mask);
}

// Mask of the 32-bit lanes that are positive; our lanes hold non-negative values, so this finds
// the non-zero ones.
inline unsigned NonZeroLanes(__m256i v) {
  return static_cast<unsigned>(
      _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(v, _mm256_setzero_si256()))));
}

// Writes kVectors x 8 sums as 16-bit outputs, saturated and clipped at 0.
template <int kVectors>
inline void StoreRelu(std::int16_t* output, const __m256i* sums) {
  for (int v = 0; v < kVectors; v += 2) {
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(sums[v], sums[v + 1]), 0xD8);
    Store(output + 8 * v, _mm256_max_epi16(packed, _mm256_setzero_si256()));
  }
}

template <int kVectors>
void Int8Layer(const NetLayer& layer, const std::int16_t* accumulator, std::int16_t* output) {
  alignas(64) std::uint8_t activation[kMaxLayerOutputs];
  alignas(64) std::uint16_t list[kIndexListSize];
  const int inputs = static_cast<int>(layer.inputs);
  const __m256i eight = _mm256_set1_epi16(8);
  const __m256i ceiling = _mm256_set1_epi8(127);
  int count = 0;
  for (int i = 0; i < inputs; i += 32) {
    const __m256i x0 = _mm256_srai_epi16(_mm256_adds_epi16(Load(accumulator + i), eight), 4);
    const __m256i x1 = _mm256_srai_epi16(_mm256_adds_epi16(Load(accumulator + i + 16), eight), 4);
    const __m256i bytes =
        _mm256_min_epu8(_mm256_permute4x64_epi64(_mm256_packus_epi16(x0, x1), 0xD8), ceiling);
    Store(activation + i, bytes);
    count = AppendGroups(list, count, NonZeroLanes(bytes), i / 4);
  }
  __m256i sums[kVectors];
  for (int v = 0; v < kVectors; ++v) sums[v] = _mm256_srai_epi32(Load(layer.bias32 + 8 * v), 8);
  const __m256i ones = _mm256_set1_epi16(1);
  for (int k = 0; k < count; ++k) {
    const int group = list[k];
    const __m256i a = _mm256_set1_epi32(Load32(activation + 4 * group));
    const std::int8_t* block = layer.int8Weights + group * kVectors * 32;
    // a <= 127 and weights >= -128: a pair of products stays within 16 bits, so no saturation.
    for (int v = 0; v < kVectors; ++v)
      sums[v] =
          _mm256_add_epi32(sums[v], _mm256_madd_epi16(_mm256_maddubs_epi16(a, Load(block + 32 * v)), ones));
  }
  StoreRelu<kVectors>(output, sums);
}

template <int kVectors>
void PairLayer(const NetLayer& layer, const std::int16_t* accumulator, std::int16_t* output) {
  alignas(64) std::int16_t activation[kMaxLayerOutputs];
  alignas(64) std::uint16_t list[kIndexListSize];
  const int inputs = static_cast<int>(layer.inputs);
  const int rotation = layer.pairWeightsSwapped ? inputs / 2 : 0;
  int count = 0;
  for (int chunk = 0; chunk < inputs; chunk += 16) {
    const int at = (chunk + rotation) % inputs;
    const __m256i x = _mm256_max_epi16(Load(accumulator + chunk), _mm256_setzero_si256());
    Store(activation + at, x);
    count = AppendGroups(list, count, NonZeroLanes(x), at / 2);
  }
  __m256i sums[kVectors];
  for (int v = 0; v < kVectors; ++v) sums[v] = Load(layer.bias32 + 8 * v);
  for (int k = 0; k < count; ++k) {
    const int pair = list[k];
    const __m256i a = _mm256_set1_epi32(Load32(activation + 2 * pair));
    const std::int16_t* block = layer.pairWeights + pair * kVectors * 16;
    for (int v = 0; v < kVectors; ++v)
      sums[v] = _mm256_add_epi32(sums[v], _mm256_madd_epi16(a, Load(block + 16 * v)));
  }
  for (int v = 0; v < kVectors; ++v) sums[v] = _mm256_srai_epi32(sums[v], 8);
  StoreRelu<kVectors>(output, sums);
}

// Sums the eight lanes of each of s[0..7] into one vector of eight totals, in order.
inline __m256i HorizontalSum8(const __m256i* s) {
  const __m256i a = _mm256_hadd_epi32(_mm256_hadd_epi32(s[0], s[1]), _mm256_hadd_epi32(s[2], s[3]));
  const __m256i b = _mm256_hadd_epi32(_mm256_hadd_epi32(s[4], s[5]), _mm256_hadd_epi32(s[6], s[7]));
  return _mm256_add_epi32(_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31));
}

inline std::int32_t HorizontalSum(__m256i v) {
  __m128i x = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  x = _mm_add_epi32(x, _mm_shuffle_epi32(x, 0x4E));
  x = _mm_add_epi32(x, _mm_shuffle_epi32(x, 0xB1));
  return _mm_cvtsi128_si32(x);
}

// Products of 16-bit inputs and one output's weights, summed in pairs into 32-bit lanes.
inline __m256i RowProducts(const std::int16_t* input, const std::int16_t* row, int inputs) {
  __m256i sum = _mm256_setzero_si256();
  for (int i = 0; i < inputs; i += 16)
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(Load(input + i), Load(row + i)));
  return sum;
}

// Dense rule; the input count is a multiple of 16. Returns the raw score of an output layer.
int DenseLayer(const NetLayer& layer, const std::int16_t* input, std::int16_t* output) {
  const int inputs = static_cast<int>(layer.inputs);
  const int outputs = static_cast<int>(layer.outputs);
  const std::int16_t* weights = layer.Weights();
  if (layer.isOutput) {
    const std::int32_t sum = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(HorizontalSum(RowProducts(input, weights, inputs))) +
        static_cast<std::uint32_t>(layer.bias32[0]));
    const std::int32_t shifted = sum >> 8;
    output[0] = static_cast<std::int16_t>(shifted < -32767 ? -32767 : (shifted > 32767 ? 32767 : shifted));
    return output[0];
  }
  int j = 0;
  for (; j + 8 <= outputs; j += 8) {
    __m256i s[8];
    for (int k = 0; k < 8; ++k) s[k] = RowProducts(input, weights + (j + k) * inputs, inputs);
    const __m256i sums = _mm256_srai_epi32(_mm256_add_epi32(HorizontalSum8(s), Load(layer.bias32 + j)), 8);
    const __m128i packed = _mm_packs_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(output + j), _mm_max_epi16(packed, _mm_setzero_si128()));
  }
  for (; j < outputs; ++j) {
    const std::int32_t sum = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(HorizontalSum(RowProducts(input, weights + j * inputs, inputs))) +
        static_cast<std::uint32_t>(layer.bias32[j]));
    const std::int32_t shifted = sum >> 8;
    output[j] = static_cast<std::int16_t>(shifted < 0 ? 0 : (shifted > 32767 ? 32767 : shifted));
  }
  return 0;
}

int GenericFirstHidden(const NetLayer& layer, const std::int16_t* accumulator, std::int16_t* output) {
  alignas(64) std::int16_t activation[kMaxLayerOutputs];
  for (std::uint32_t i = 0; i < layer.inputs; i += 16)
    Store(activation + i, _mm256_max_epi16(Load(accumulator + i), _mm256_setzero_si256()));
  return DenseLayer(layer, activation, output);
}

}  // namespace

int ForwardAvx2(const NeuralNet& net, const std::int16_t* accumulator, std::int16_t* scratch) {
  if (net.layerCount < 2) return 0;
  const std::int16_t* input = accumulator;
  int result = 0;
  for (std::uint32_t d = 1; d < net.layerCount; ++d) {
    const NetLayer& layer = net.layers[d];
    std::int16_t* output = scratch + layer.activationOffset;
    if (d == 1) {
      const bool wide = layer.outputs == 32;
      switch (FirstHiddenFormOf(net)) {
        case FirstHiddenForm::kInt8:
          wide ? Int8Layer<4>(layer, input, output) : Int8Layer<2>(layer, input, output);
          break;
        case FirstHiddenForm::kPairs:
          wide ? PairLayer<4>(layer, input, output) : PairLayer<2>(layer, input, output);
          break;
        case FirstHiddenForm::kGeneric:
          result = GenericFirstHidden(layer, input, output);
          break;
      }
    } else if (layer.pairWeights && !layer.isOutput) {
      // The dense rule on non-negative inputs, computed by broadcasting input pairs.
      layer.outputs == 32 ? PairLayer<4>(layer, input, output) : PairLayer<2>(layer, input, output);
    } else {
      result = DenseLayer(layer, input, output);
    }
    input = output;
  }
  return result;
}

}  // namespace korvel
#endif
