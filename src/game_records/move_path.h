#pragma once
// The squares a move lands on, in order: the destination of a plain move, every landing square
// of a capture. PDN names moves by these squares, so the reader and the writer share them.
#include "board/move.h"

namespace korvel {

struct MovePath {
  int count;
  int bits[kMaxJumps];  // bit indices (squares.h), count of them valid
};

MovePath LandingPath(Move move);

}  // namespace korvel
