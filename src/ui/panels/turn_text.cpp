/*
 * Words the state of a game as a headline and a detail line by testing plain facts in a fixed
 * order of precedence. DescribeTurn deals with setting up first, then hands a finished game to
 * DescribeEnd, and otherwise words the turn by who plays the side to move. The order matters
 * because several facts can hold at once, and the first match wins.
 */
#include "ui/panels/turn_text.h"

#include "board/movegen.h"

namespace korvel {

namespace {

const char* SideName(int side) { return side == kBlack ? "Red" : "White"; }

// Any result but a Red win reads as White's, so a draw has to be sorted out before the call.
std::string Winner(GameResult result) { return result == GameResult::kBlackWins ? "Red wins" : "White wins"; }

}  // namespace

// Relies on the sides being 0 and 1: for loser 0 (Red), 1 - 0 names White as the winner.
std::string WinsOnTime(int loser) { return std::string(SideName(1 - loser)) + " wins on time"; }

namespace {

TurnText DescribeEnd(const TurnFacts& facts) {
  const GameEnd& end = facts.end;
  // The side that gave up or ran out of time lost: the rules, which did not end the game, say
  // nothing of who won.
  if (facts.resignedSide >= 0)
    return {Winner(facts.resignedSide == kBlack ? GameResult::kWhiteWins : GameResult::kBlackWins),
            std::string(SideName(facts.resignedSide)) + " resigned"};
  if (facts.drawAgreed) return {"Draw agreed", "The game is drawn by agreement"};
  if (facts.lostOnTimeSide >= 0)
    return {WinsOnTime(facts.lostOnTimeSide), std::string(SideName(facts.lostOnTimeSide)) + " lost on time"};
  // The recorded result speaks only while the rules have not ended the game; once they have, the
  // switch below words the ending from `end`.
  if (facts.recordedResult && !end.Over()) {
    const GameResult result = *facts.recordedResult;
    std::string how = std::string("As recorded: ") + ResultText(result);
    if (!facts.termination.empty()) how += ", " + facts.termination;
    return {result == GameResult::kDraw ? "Draw" : Winner(result), how};
  }
  switch (end.reason) {
    case GameEndReason::kNoMove:
      return {Winner(end.result), std::string(SideName(facts.sideToMove)) + " has no move left"};
    case GameEndReason::kRepetition:
      return {"Draw by repetition", "The same position stood for the third time"};
    case GameEndReason::kQuietPlies:
      return {"Draw by the 40-move rule", "40 moves each without a capture or a man move"};
    case GameEndReason::kDatabase:
    case GameEndReason::kPlyLimit:
    case GameEndReason::kNone:
      break;
  }
  return {end.result == GameResult::kDraw ? "Draw" : Winner(end.result), ""};
}

}  // namespace

// A side without any move gives false, since the first entry is read only when the count is above
// zero.
bool CaptureIsForced(const Board& board) {
  MoveList moves;
  GenerateMoves(board, moves);
  // Captures are compulsory, so when there is one every legal move is one.
  return moves.count > 0 && IsCapture(moves.moves[0]);
}

TurnText DescribeTurn(const TurnFacts& facts) {
  if (facts.settingUp) return {"Setting up a position", "Done keeps your side; GO: the computer moves"};
  if (facts.end.Over() || facts.resignedSide >= 0 || facts.drawAgreed || facts.lostOnTimeSide >= 0 ||
      facts.recordedResult)
    return DescribeEnd(facts);
  const std::string side = SideName(facts.sideToMove);
  // Tested before the both-sides case, so a running search shows as thinking there too.
  if (facts.thinking) return {"Computer is thinking", "The computer plays " + side};
  if (facts.computerSide == 3) return {side + " to move", "The computer plays both sides: GO (G) goes on"};
  // The value 3 has already returned above, so this is true when the computer plays neither side.
  const bool twoPlayers = facts.computerSide != kBlack && facts.computerSide != kWhite;
  std::string headline, detail;
  if (twoPlayers) {
    headline = side + " to move";
    detail = facts.analysing ? "The computer analyses" : "Two players";
  } else if (facts.computerSide == facts.sideToMove) {
    headline = side + " to move";
    detail = "The computer's side: GO (G) lets it move";
  } else {
    // With computerSide 1 and Red to move the detail starts as "You play Red"; a forced capture
    // then replaces it with "You must capture", and a jump half entered comes before both.
    headline = "Your move";
    detail = "You play " + side;
  }
  // On the computer's side the line says how to let it move, forced capture or not.
  if (facts.routeInProgress)
    detail = "Finish the jump: click each square it lands on";
  else if (facts.mustCapture && twoPlayers)
    detail = side + " must capture";
  else if (facts.mustCapture && facts.computerSide != facts.sideToMove)
    detail = "You must capture";
  return {headline, detail};
}

}  // namespace korvel
