#pragma once
// Position text: "B:W21,22,...:B1,2,...." (side to move, White pieces, Black pieces, "K" kings).
#include <string>
#include <string_view>

#include "board/board.h"

namespace korvel {

// Reads a position; on any rejection returns false and leaves `board` unchanged.
bool ReadFen(std::string_view text, Board& board);

// Pieces are written in increasing bit index, so each row comes out from its highest number down.
std::string WriteFen(const Board& board);

}  // namespace korvel
