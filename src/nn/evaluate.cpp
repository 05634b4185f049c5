/*
 * Scores a position for the side to move, trying the cheapest certain answers first: no pieces
 * left, then the endgame database, then the kings-only formula, and last a net. Net scores go
 * through the thread's cache, and only a miss brings the entry's accumulator up to date.
 */
#include "nn/evaluate.h"

#include "board/score.h"
#include "endgame/endgame_db.h"
#include "nn/accumulator_update.h"
#include "nn/all_kings_eval.h"
#include "nn/eval_stats.h"
#include "nn/net_choice.h"
#include "nn/score_conversion.h"

namespace korvel {

int Evaluate(const Board& board, int ply, EvalThreadData& thread, NetStackEntry& entry, int depth) {
  const int side = board.sideToMove;
  if (board.pieceCount[side] == 0) return LossAt(ply + 1);  // ply counts from the root at 0
  const int nW = board.pieceCount[kWhite];
  const int nB = board.pieceCount[kBlack];
  const bool counting = evalStats.enabled.load(std::memory_order_relaxed);
  int rootPhase = counting ? evalStats.rootPhase.load(std::memory_order_relaxed) : 0;
  // The value indexes the counter arrays, so one out of range is counted under phase 0.
  if (rootPhase < 0 || rootPhase >= kPhaseCount) rootPhase = 0;
  if (counting) {
    Bump(evalStats.evaluations);
    Bump(evalStats.phaseCount[rootPhase][PhaseOf(board)]);
  }

  if (thread.database) {
    const DbProbe probe = ProbeEndgameDb(*thread.database, board, depth < 4, ply);
    if (probe.result != DbResult::Unknown) {
      ++thread.databaseHits;
      // Returned without the change of view applied below, and never stored in the cache.
      return probe.score;
    }
  }

  int white;  // the score from White's point of view
  if (!HasMen(board)) {
    if (counting) Bump(evalStats.allKings);
    white = AllKingsEval(board);
  } else {
    if (counting && entry.netIndex >= 0 && entry.netIndex < 32 && nW + nB < 25) {
      Bump(evalStats.netPieces[entry.netIndex][nW + nB]);
      Bump(evalStats.netEvaluations[rootPhase]);
    }
    // Keys 0x10005 and 0x20005 both land in slot 5, so the full key is compared and a miss
    // overwrites the slot.
    EvalCacheEntry& cached = thread.cache[board.hashKey & (kEvalCacheEntries - 1)];
    int raw;
    if (cached.key == board.hashKey) {
      raw = cached.rawScore;
    } else {
      const NetSet& nets = *thread.nets;
      // Must precede Forward, which reads entry.accumulator.
      UpdateAccumulator(nets, entry, thread.scratch.data());
      raw = nets[entry.netIndex].Forward(entry.accumulator, thread.scratch.data());
      cached = {board.hashKey, raw, 0};
    }
    white = NetScoreForWhite(raw, nW, nB);
  }
  return FromWhiteView(white, side);
}

}  // namespace korvel
