/*
 * Sets the model to its starting state, which encoder and decoder must share to stay in step.
 */
#include "endgame/archive_model.h"

namespace korvel::archive {

void ResetModel(AdaptiveModel& model) {
  for (int c = 0; c < 256; ++c) {
    model.symbolOfByte[c] = c + 1;
    model.byteOfSymbol[c + 1] = c;
  }
  // Numbers 0 and 257 stand for no byte; the zeros only fill their slots.
  model.byteOfSymbol[0] = 0;
  model.byteOfSymbol[kEndSymbol] = 0;
  for (int i = 0; i <= kEndSymbol; ++i) {
    model.frequency[i] = i == 0 ? 0 : 1;
    model.cumulative[i] = kEndSymbol - i;
  }
}

}  // namespace korvel::archive
