#pragma once
// Why a move the player enters is not taken, in the same words whichever way it was entered: a
// click or a drag on the board, or a move typed into the move field.
#include <string>

#include "board/board.h"

namespace korvel {

class GameController;

// What stands in the way of any move of the player's now (set-up, the computer thinking, a game
// over); empty when a move may be entered.
std::string WhyNoMoveNow(const GameController& game);

// "Red must capture: 15x22 or 9x14." when the side to move must capture, else empty.
std::string MustCaptureText(const Board& board);

}  // namespace korvel
