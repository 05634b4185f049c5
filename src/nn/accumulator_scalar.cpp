// Scalar twin of the accumulator row updates.
#include "nn/accumulator.h"

namespace korvel {

void ApplyRowTermsScalar(std::int16_t* out, const std::int16_t* base, int length, const RowTerms& terms) {
  for (int i = 0; i < length; ++i) {
    // Unsigned 16-bit sums wrap exactly like the vector lanes.
    std::uint16_t value = static_cast<std::uint16_t>(base[i]);
    for (int k = 0; k < terms.addedCount; ++k)
      value = static_cast<std::uint16_t>(value + static_cast<std::uint16_t>(terms.added[k][i]));
    for (int k = 0; k < terms.removedCount; ++k)
      value = static_cast<std::uint16_t>(value - static_cast<std::uint16_t>(terms.removed[k][i]));
    out[i] = static_cast<std::int16_t>(value);
  }
}

}  // namespace korvel
