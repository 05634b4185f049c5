#pragma once
// The adaptive frequency model shared by the archive's arithmetic decoder and encoder: symbols
// are kept sorted by falling frequency, so frequent bytes are found after a short scan.
#include <cstdint>

#include "endgame/archive_format.h"

namespace korvel::archive {

struct AdaptiveModel {
  std::int32_t byteOfSymbol[kEndSymbol + 1];
  std::int32_t symbolOfByte[256];
  std::int32_t frequency[kEndSymbol + 1];
  std::int32_t cumulative[kEndSymbol + 1];  // cumulative[0] is the total
};

// Byte c is symbol c + 1, every symbol has frequency 1 (number 0 has 0), cumulative[i] = 257 - i.
void ResetModel(AdaptiveModel& model);

// Counts one more occurrence of `symbol` (1..256), halving all counts first when the total has
// reached the maximum.
void UpdateModel(AdaptiveModel& model, int symbol);

}  // namespace korvel::archive
