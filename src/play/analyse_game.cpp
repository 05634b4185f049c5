#include "play/analyse_game.h"

#include "board/movegen.h"
#include "board/score.h"
#include "play/game_session.h"

namespace korvel {
namespace {

bool Set(const std::atomic<bool>* flag) { return flag != nullptr && flag->load(); }

}  // namespace

AnnotationOutcome AnnotateGameWith(const GameRecord& game, int mistakeThreshold, const PositionSearch& search,
                                   const AnnotationProgress& progress, const std::atomic<bool>* cancel,
                                   std::vector<AnnotatedMove>& moves) {
  moves.clear();
  // The session checks each move as it replays the record, and keeps the position of every ply.
  GameSession replay;
  replay.Load(game);
  const int positions = replay.RecordedMoves() + 1;
  PlyRecord before{};
  for (int k = 0; k < positions; ++k) {
    if (progress) progress(k, positions);
    if (Set(cancel)) return AnnotationOutcome::kCancelled;
    const Board& position = replay.PositionAt(k);
    PlyRecord searched{};
    if (CountMoves(position) == 0) {
      // Nothing to search: the side to move has lost, as the search scores it at its root.
      searched.hasEval = 1;
      searched.eval = position.sideToMove == kWhite ? -LossAt(1) : LossAt(1);
    } else {
      if (!search(game.startPosition, std::span<const Move>(game.moves, k), position, searched))
        return AnnotationOutcome::kEngineBusy;
      if (Set(cancel)) return AnnotationOutcome::kCancelled;  // a stopped search's result is no evaluation
    }
    if (k > 0) {
      AnnotatedMove move;
      move.played = game.moves[k - 1];
      move.best = before.move;
      move.bestEval = before.eval;
      move.playedEval = searched.eval;
      move.depth = searched.depth;
      move.selDepth = searched.selDepth;
      move.mistake = IsMistake(move, replay.PositionAt(k - 1).sideToMove == kBlack, mistakeThreshold);
      moves.push_back(move);
    }
    before = searched;
  }
  if (progress) progress(positions, positions);
  return AnnotationOutcome::kDone;
}

}  // namespace korvel
