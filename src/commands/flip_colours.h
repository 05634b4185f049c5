#pragma once
// The colour-flipped twin of a position, used to balance the training data between the sides.
#include "board/board.h"

namespace korvel {

// Black's pieces become White's and White's Black's, the board turned half a turn (bit b becomes
// bit 31 - b, square n becomes 33 - n), kings stay kings, the other side is to move. Flipping
// twice gives the position back.
Board FlipColours(const Board& board);

}  // namespace korvel
