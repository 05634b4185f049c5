/*
 * Decides whether a game is over and by which rule, and converts results to and from their text.
 * JudgeGame tries the rules in a fixed order and the first that applies sets the reason; a
 * position no rule catches comes back with kNone.
 */
#include "board/game_end.h"

#include "board/movegen.h"

namespace korvel {

GameEnd JudgeGame(const Board& board, int timesSeen, int quietPlies, int pliesPlayed, const GameEndRules& rules,
                  const DatabaseVerdict& database) {
  GameEnd end;
  MoveList moves;
  GenerateMoves(board, moves);
  if (moves.count == 0) {
    end.reason = GameEndReason::kNoMove;
    end.result = board.sideToMove == kBlack ? GameResult::kWhiteWins : GameResult::kBlackWins;
    return end;
  }
  if (database) {
    // Without a verdict, control falls through to the counting rules below.
    if (const std::optional<GameResult> verdict = database(board)) {
      end.reason = GameEndReason::kDatabase;
      end.result = *verdict;
      return end;
    }
  }
  // Set even when no rule applies; the reason alone tells whether the game is over.
  end.result = GameResult::kDraw;
  if (rules.repetitions > 0 && timesSeen >= rules.repetitions) end.reason = GameEndReason::kRepetition;
  else if (rules.quietPlyLimit > 0 && quietPlies >= rules.quietPlyLimit) end.reason = GameEndReason::kQuietPlies;
  else if (rules.plyLimit > 0 && pliesPlayed >= rules.plyLimit) end.reason = GameEndReason::kPlyLimit;
  return end;
}

const char* ResultText(GameResult result) {
  switch (result) {
    case GameResult::kBlackWins:
      return "1-0";
    case GameResult::kWhiteWins:
      return "0-1";
    default:
      return "1/2-1/2";
  }
}

std::optional<GameResult> ResultOfText(std::string_view text) {
  // No result text begins another, so the order of trial doesn't matter.
  for (const GameResult result : {GameResult::kBlackWins, GameResult::kWhiteWins, GameResult::kDraw})
    if (text.starts_with(ResultText(result))) return result;
  return std::nullopt;
}

}  // namespace korvel
