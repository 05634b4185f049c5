#include "commands/command_search.h"

#include <algorithm>

#include "board/apply_move.h"
#include "commands/console_output.h"
#include "game_records/game_record.h"
#include "nn/eval_stats.h"
#include "nn/net_choice.h"
#include "search/engine.h"
#include "search/root_search.h"

namespace korvel {
namespace {

constexpr int kCountedNets = 32;  // the statistics have a row for each of the first 32 nets
constexpr int kCountedPieces = 25;

}  // namespace

PlyRecord CommandSearch(const Board& board, int depth, double seconds) {
  if (seconds > 0) {
    // A little under the time given, so that a move's total stays within it.
    engine.settings.depthLimit = 64;
    engine.settings.timeLimit = static_cast<float>(0.985 * seconds);
  } else {
    engine.settings.depthLimit = depth;
    engine.settings.timeLimit = kNoTimeLimit;
  }
  engine.stopSearch.store(0);
  engine.board = board;
  evalStats.rootPhase.store(PhaseOf(board));

  const RootResult root = SearchRoot(board, *engine.mainState);
  const SearchResult& result = engine.mainState->result;
  PlyRecord ply{};
  ply.move = root.move;
  ply.hasEval = 1;
  ply.eval = board.sideToMove == kWhite ? -root.score : root.score;
  ply.depth = result.depth;
  ply.selDepth = result.maxPly;
  return ply;
}

void PlayAndRecord(Board& board, const PlyRecord& ply, std::vector<PlyRecord>& plies) {
  ApplyMove(board, ply.move);
  AppendMove(engine.game, ply.move);
  plies.push_back(ply);
}

void PrintEvalStats() {
  unsigned long long byNets = 0;
  const int nets = std::min(engine.nets.Size(), kCountedNets);
  for (int net = 0; net < nets; ++net) {
    for (int pieces = 0; pieces < kCountedPieces; ++pieces) {
      const unsigned long long count = evalStats.netPieces[net][pieces].load();
      if (count == 0) continue;
      PrintOut("evalstats net %s pieces %d count %llu\n", engine.nets[net].name.c_str(), pieces, count);
      byNets += count;
    }
  }
  const unsigned long long allKings = evalStats.allKings.load();
  PrintOut("evalstats allkings count %llu\n", allKings);
  // Whatever neither a net nor the all-kings rule answered came from an endgame database.
  PrintOut("evalstats database count %llu\n", evalStats.evaluations.load() - byNets - allKings);
  for (int root = 0; root < kPhaseCount; ++root) {
    PrintOut("evalstats root %s", PhaseName(root));
    for (int phase = 0; phase < kPhaseCount; ++phase)
      PrintOut(" %s %llu", PhaseName(phase),
               static_cast<unsigned long long>(evalStats.phaseCount[root][phase].load()));
    PrintOut(" net %llu\n", static_cast<unsigned long long>(evalStats.netEvaluations[root].load()));
  }
}

}  // namespace korvel
