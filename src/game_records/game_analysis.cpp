/*
 * Judges each move of a recorded game from two neighbouring searches: the one before the move
 * gives the best choice and its value, the one after it gives what the played move kept. A game of
 * n moves so takes at most n + 1 searches, not two per move. The judgements then become comment
 * texts and evaluations, written into a record once it is seen to hold the same game.
 */
#include "game_records/game_analysis.h"

#include <algorithm>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "board/score.h"
#include "game_records/pdn_move_text.h"

namespace korvel {
namespace {

int CountRecordedMoves(const GameRecord& game) {
  int count = 0;
  while (count < kMaxGameMoves && game.moves[count] != kNoMove) ++count;
  return count;
}

// A null flag means the run cannot be cancelled.
bool Set(const std::atomic<bool>* flag) { return flag != nullptr && flag->load(); }

}  // namespace

bool IsMistake(const AnnotatedMove& move, bool blackMoved, int threshold) {
  if (move.played == move.best) return false;
  // Evaluations are Black's view, so White loses when the value rises: best -50 and played 80 lose
  // 130, a mistake at threshold 100. A loss of exactly the threshold is not one.
  const int lost = blackMoved ? move.bestEval - move.playedEval : move.playedEval - move.bestEval;
  return lost > threshold;
}

AnnotationOutcome AnnotateGameWith(const GameRecord& game, int mistakeThreshold, const PositionSearch& search,
                                   const AnnotationProgress& progress, const std::atomic<bool>* cancel,
                                   std::vector<AnnotatedMove>& moves) {
  moves.clear();
  const int count = CountRecordedMoves(game);
  // boards[k] is the position after k moves, so there is one board more than there are moves
  // applied.
  std::vector<Board> boards(1, game.startPosition);
  for (int i = 0; i < count; ++i) {
    Board next = boards.back();
    if (!ApplyMove(next, game.moves[i])) break;  // a damaged record: analyse what is sound
    boards.push_back(next);
  }
  const int positions = static_cast<int>(boards.size());
  PlyRecord before{};
  for (int k = 0; k < positions; ++k) {
    if (progress) progress(k, positions);
    if (Set(cancel)) return AnnotationOutcome::kCancelled;
    PlyRecord searched{};
    if (CountMoves(boards[k]) == 0) {
      // Nothing to search: the side to move has lost, as the search scores it at its root.
      searched.hasEval = 1;
      // The loser is the side to move, and the sign turns its loss into Black's view.
      searched.eval = boards[k].sideToMove == kWhite ? -LossAt(1) : LossAt(1);
    } else {
      if (!search(game.startPosition, std::span<const Move>(game.moves, k), boards[k], searched))
        return AnnotationOutcome::kEngineBusy;
      if (Set(cancel)) return AnnotationOutcome::kCancelled;  // a stopped search's result is no evaluation
    }
    // Move k - 1 leads from boards[k - 1] to boards[k], and `before` still holds the search of the
    // former. The start position has no move leading to it, so it only fills `before`.
    if (k > 0) {
      AnnotatedMove move;
      move.played = game.moves[k - 1];
      move.best = before.move;
      move.bestEval = before.eval;
      move.playedEval = searched.eval;
      move.depth = searched.depth;
      move.selDepth = searched.selDepth;
      move.mistake = IsMistake(move, boards[k - 1].sideToMove == kBlack, mistakeThreshold);
      moves.push_back(move);
    }
    before = searched;
  }
  if (progress) progress(positions, positions);
  return AnnotationOutcome::kDone;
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
  // `moves` may be shorter than the game, as after a cancelled run, but not longer. All
  // comparisons come before the first write.
  if (record.startPosition.hashKey != analysed.startPosition.hashKey || CountRecordedMoves(record) != count ||
      static_cast<int>(moves.size()) > count)
    return false;
  for (int i = 0; i < count; ++i)
    if (record.moves[i] != analysed.moves[i]) return false;
  for (std::size_t i = 0; i < moves.size(); ++i)
    if (moves[i].played != record.moves[i]) return false;
  // The list only grows here, so comments on moves past the analysed ones stay.
  if (record.moveComments.size() < moves.size()) record.moveComments.resize(moves.size());
  for (std::size_t i = 0; i < moves.size(); ++i) {
    // moveEvals has 16 bits, so the value is clamped to fit; the comment text keeps the full
    // number.
    record.moveEvals[i] = static_cast<std::int16_t>(std::clamp(moves[i].playedEval, -32000, 32000));
    record.moveComments[i] = AnnotationComment(moves[i]);
  }
  return true;
}

bool CommentMarksMistake(std::string_view comment) {
  // AnnotationComment puts ", best" after the mark, hence the second comma in the search.
  return comment.starts_with("eval ") && comment.find(", mistake,") != std::string_view::npos;
}

}  // namespace korvel
