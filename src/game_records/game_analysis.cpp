/*
 * Turns a search's findings on a played game into notes a game record can keep. NoteAnalysis makes
 * all its checks before its first write, then stores each analysed move's evaluation and the text
 * of AnnotationComment. CommentMarksMistake knows a mistake by that wording alone, so the two must
 * change together.
 */
#include "game_records/game_analysis.h"

#include <algorithm>

#include "game_records/pdn_move_text.h"

namespace korvel {
namespace {

int CountRecordedMoves(const GameRecord& game) {
  int count = 0;
  while (count < kMaxGameMoves && game.moves[count] != kNoMove) ++count;
  return count;
}

}  // namespace

bool IsMistake(const AnnotatedMove& move, bool blackMoved, int threshold) {
  if (move.played == move.best) return false;
  // Evaluations are from Black's side, so White loses when they rise: best -50 and played 60 cost
  // White 110, a mistake at threshold 100. A loss of exactly 100 is not.
  const int lost = blackMoved ? move.bestEval - move.playedEval : move.playedEval - move.bestEval;
  return lost > threshold;
}

std::string AnnotationComment(const AnnotatedMove& move) {
  std::string text = "eval " + std::to_string(move.playedEval) + ", depth " + std::to_string(move.depth) + "/" +
                     std::to_string(move.selDepth);
  if (move.played != move.best && move.best != kNoMove) {
    if (move.mistake) text += ", mistake";
    text += ", best " + PdnMoveText(move.best) + " eval " + std::to_string(move.bestEval);
  }
  return text;
}

bool NoteAnalysis(GameRecord& record, const GameRecord& analysed, const std::vector<AnnotatedMove>& moves) {
  const int count = CountRecordedMoves(analysed);
  // Fewer analysed moves than recorded ones are accepted, so an analysis may cover just the game's
  // beginning.
  if (record.startPosition.hashKey != analysed.startPosition.hashKey || CountRecordedMoves(record) != count ||
      static_cast<int>(moves.size()) > count)
    return false;
  for (int i = 0; i < count; ++i)
    if (record.moves[i] != analysed.moves[i]) return false;
  for (std::size_t i = 0; i < moves.size(); ++i)
    if (moves[i].played != record.moves[i]) return false;
  // The vector only grows, which keeps comments on moves after the last analysed one.
  if (record.moveComments.size() < moves.size()) record.moveComments.resize(moves.size());
  for (std::size_t i = 0; i < moves.size(); ++i) {
    // Clamped before narrowing to 16 bits; the comment keeps the full number.
    record.moveEvals[i] = static_cast<std::int16_t>(std::clamp(moves[i].playedEval, -32000, 32000));
    record.moveComments[i] = AnnotationComment(moves[i]);
  }
  return true;
}

bool CommentMarksMistake(std::string_view comment) {
  return comment.starts_with("eval ") && comment.find(", mistake,") != std::string_view::npos;
}

}  // namespace korvel
