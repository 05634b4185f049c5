#pragma once
// Accumulator arithmetic: a run of 16-bit values plus some first-layer rows minus others, with
// wrapping (never saturating) adds, so an incremental update equals a full recomputation bit for
// bit in any order. The AVX2 form and its scalar twin give identical results.
#include <cstdint>

namespace korvel {

// Enough for every piece of a full board plus the side-to-move input.
constexpr int kMaxAddedRows = 40;
// The moving piece, up to nine captured pieces and the side-to-move input.
constexpr int kMaxRemovedRows = 12;

struct RowTerms {
  const std::int16_t* added[kMaxAddedRows];
  const std::int16_t* removed[kMaxRemovedRows];
  int addedCount = 0;
  int removedCount = 0;

  void Add(const std::int16_t* row) {
    if (addedCount < kMaxAddedRows) added[addedCount++] = row;
  }
  void Remove(const std::int16_t* row) {
    if (removedCount < kMaxRemovedRows) removed[removedCount++] = row;
  }
};

// out[0 .. length) = base + sum of added rows - sum of removed rows; length is a multiple of 16.
// out may be base.
void ApplyRowTermsScalar(std::int16_t* out, const std::int16_t* base, int length, const RowTerms& terms);
#ifndef KORVEL_PORTABLE
void ApplyRowTermsAvx2(std::int16_t* out, const std::int16_t* base, int length, const RowTerms& terms);
#endif

inline void ApplyRowTerms(std::int16_t* out, const std::int16_t* base, int length, const RowTerms& terms) {
#ifdef KORVEL_PORTABLE
  ApplyRowTermsScalar(out, base, length, terms);
#else
  ApplyRowTermsAvx2(out, base, length, terms);
#endif
}

}  // namespace korvel
