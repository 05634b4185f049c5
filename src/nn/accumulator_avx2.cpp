// AVX2 accumulator row updates: 16 values per lane set, every row term applied to one chunk while
// it sits in a register, so each chunk is loaded and stored once.
#ifndef KORVEL_PORTABLE
#include <immintrin.h>

#include "nn/accumulator.h"

namespace korvel {
namespace {

inline __m256i Load(const std::int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// Applies the terms to chunks [first, first + kChunks) held in registers.
template <int kChunks>
inline void ApplyChunks(std::int16_t* out, const std::int16_t* base, int first, const RowTerms& terms) {
  __m256i v[kChunks];
  for (int c = 0; c < kChunks; ++c) v[c] = Load(base + first + 16 * c);
  for (int k = 0; k < terms.addedCount; ++k) {
    const std::int16_t* row = terms.added[k] + first;
    for (int c = 0; c < kChunks; ++c) v[c] = _mm256_add_epi16(v[c], Load(row + 16 * c));
  }
  for (int k = 0; k < terms.removedCount; ++k) {
    const std::int16_t* row = terms.removed[k] + first;
    for (int c = 0; c < kChunks; ++c) v[c] = _mm256_sub_epi16(v[c], Load(row + 16 * c));
  }
  for (int c = 0; c < kChunks; ++c)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + first + 16 * c), v[c]);
}

}  // namespace

void ApplyRowTermsAvx2(std::int16_t* out, const std::int16_t* base, int length, const RowTerms& terms) {
  // Eight chunks (128 values) fit the registers beside the row loads; longer runs go in blocks.
  int first = 0;
  for (; first + 128 <= length; first += 128) ApplyChunks<8>(out, base, first, terms);
  for (; first + 64 <= length; first += 64) ApplyChunks<4>(out, base, first, terms);
  for (; first + 16 <= length; first += 16) ApplyChunks<1>(out, base, first, terms);
}

}  // namespace korvel
#endif
