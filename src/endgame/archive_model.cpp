#include "endgame/archive_model.h"

namespace korvel::archive {

void ResetModel(AdaptiveModel& model) {
  for (int c = 0; c < 256; ++c) {
    model.symbolOfByte[c] = c + 1;
    model.byteOfSymbol[c + 1] = c;
  }
  model.byteOfSymbol[0] = 0;
  model.byteOfSymbol[kEndSymbol] = 0;
  for (int i = 0; i <= kEndSymbol; ++i) {
    model.frequency[i] = i == 0 ? 0 : 1;
    model.cumulative[i] = kEndSymbol - i;
  }
}

void UpdateModel(AdaptiveModel& model, int symbol) {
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
