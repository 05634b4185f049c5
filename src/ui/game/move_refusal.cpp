/*
 * Turns the game's state and the board's legal moves into the sentences shown when a move is
 * refused; an empty string means there is nothing to say.
 */
#include "ui/game/move_refusal.h"

#include "board/movegen.h"
#include "game_records/pdn_move_text.h"
#include "ui/game/game_controller.h"

namespace korvel {

std::string WhyNoMoveNow(const GameController& game) {
  if (game.SetupMode()) return "A position is being set up: Done or GO ends set-up first.";
  if (game.Thinking()) return "The computer is thinking about its move: yours comes after it (Move Now hurries it).";
  if (game.Finished())
    return "The game is over: New Game starts another, or step back to play on from an earlier move.";
  return {};
}

std::string MustCaptureText(const Board& board) {
  MoveList moves;
  GenerateMoves(board, moves);
  // Only the first move is tested, which relies on the generator never mixing captures with quiet
  // moves.
  if (moves.count == 0 || !IsCapture(moves.moves[0])) return {};
  std::string text = std::string(board.sideToMove == kBlack ? "Red" : "White") + " must capture: ";
  constexpr int kListed = 4;
  // Three captures read "a, b or c."; six read "a, b, c, d, ...." with no "or", since the last is
  // never reached.
  for (int i = 0; i < moves.count && i < kListed; ++i)
    text += (i == 0 ? "" : i + 1 == moves.count ? " or " : ", ") + PdnMoveText(moves.moves[i]);
  if (moves.count > kListed) text += ", ...";
  return text + ".";
}

}  // namespace korvel
