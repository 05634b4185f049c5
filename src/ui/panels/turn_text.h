#pragma once
// Whose turn it is, said in words for the column beside the board: a headline ("Your move",
// "Computer is thinking", "Red wins", "Draw by repetition") and a line that says more (which
// side you play, that a capture is forced, why the game ended). Plain text from plain facts, so
// the tests call it without a window.
#include <optional>
#include <string>

#include "board/board.h"
#include "board/game_end.h"

namespace korvel {

struct TurnFacts {
  int sideToMove = kBlack;
  int computerSide = 1;  // 0 Red, 1 White, 2 nobody, 3 both
  bool analysing = false;
  bool thinking = false;  // the computer searches for its move
  bool settingUp = false;
  bool routeInProgress = false;  // a multiple jump entered part of the way
  bool mustCapture = false;      // the side to move has only captures
  GameEnd end;
  int resignedSide = -1;  // the side that resigned when the game ended that way, else -1
  bool drawAgreed = false;  // the game ended in a draw agreed
  int lostOnTimeSide = -1;  // the side whose flag fell when the game ended that way, else -1
  // A game whose record gives its result without saying how it came (PlayersEnd::kUnsaid): the
  // result, and the record's Termination words if it has any.
  std::optional<GameResult> recordedResult;
  std::string termination;
};

struct TurnText {
  std::string headline;
  std::string detail;
};

TurnText DescribeTurn(const TurnFacts& facts);

// "White wins on time" when Red (`loser` kBlack) ran out of time.
std::string WinsOnTime(int loser);

// True when every legal move of the side to move is a capture (and it has one).
bool CaptureIsForced(const Board& board);

}  // namespace korvel
