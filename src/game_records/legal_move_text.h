#pragma once
// Finding the legal move that a move text from outside names: every landing square
// ("1x10x19x28", "11-15") or, when only one legal move fits, its start and final square ("1x28").
#include <string>

#include "board/board.h"
#include "board/move.h"

namespace korvel {

// False with `why` set to "unreadable move" when the text is not square numbers joined by '-' or
// 'x', "illegal move" when it names no legal move of `board`, "ambiguous move" when it names more.
bool FindLegalMove(const Board& board, const std::string& text, Move& move, std::string& why);

}  // namespace korvel
