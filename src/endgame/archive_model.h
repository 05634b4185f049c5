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
// reached the maximum. Inline: the decoder calls it for every one of some 700,000 symbols.
inline void UpdateModel(AdaptiveModel& model, int symbol) {
  if (model.cumulative[0] == kMaxFrequency) {
    std::int32_t running = 0;
    for (int i = kEndSymbol; i >= 0; --i) {
      model.frequency[i] = (model.frequency[i] + 1) / 2;
      model.cumulative[i] = running;
      running += model.frequency[i];
    }
  }
  // Symbol 0 has frequency 0 and every other at least 1, so the scan stops at 1 at the latest.
  int i = symbol;
  while (model.frequency[i] == model.frequency[i - 1]) --i;
  if (i < symbol) {
    const std::int32_t byteAtI = model.byteOfSymbol[i];
    const std::int32_t byteAtSymbol = model.byteOfSymbol[symbol];
    model.byteOfSymbol[i] = byteAtSymbol;
    model.byteOfSymbol[symbol] = byteAtI;
    model.symbolOfByte[byteAtI] = symbol;
    model.symbolOfByte[byteAtSymbol] = i;
  }
  model.frequency[i] += 1;
  for (int j = i - 1; j >= 0; --j) model.cumulative[j] += 1;
}

}  // namespace korvel::archive
