#pragma once
// Position text: "B:W21,22,...:B1,2,...." (side to move, White pieces, Black pieces, "K" kings).
#include <string>
#include <string_view>

#include "board/board.h"

namespace korvel {

// Reads a position; on any rejection returns false and leaves `board` unchanged. Besides text
// that is no position (no "B:" or "W:" at the start, a square outside 1 to 32), a position that
// cannot arise in a game is refused: a square named twice, more than 12 pieces of a side, a man
// on the row where it would have been crowned. `problem`, when given, then says which, in words
// such as "square 5 is named twice".
bool ReadFen(std::string_view text, Board& board, std::string* problem = nullptr);

// Whether the position can arise in a game: at most 12 pieces a side, no man on the row where it
// would have been crowned, no square holding two pieces. `problem`, when given, says why not,
// calling Black by `blackName` (the window calls it Red, as its pieces show).
bool PossiblePosition(const Board& board, std::string* problem = nullptr, const char* blackName = "Black");

// Whether the text begins as position text does ("B:" or "W:" after blanks), whatever follows.
bool BeginsLikeFen(std::string_view text);

// Pieces are written in increasing bit index, so each row comes out from its highest number down.
std::string WriteFen(const Board& board);

}  // namespace korvel
