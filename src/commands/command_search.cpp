#include "commands/command_search.h"

#include <algorithm>

#include "board/apply_move.h"
#include "commands/console_output.h"
#include "nn/eval_stats.h"
#include "nn/net_choice.h"
#include "search/engine.h"
#include "board/score.h"

namespace korvel {
namespace {

constexpr int kCountedNets = 32;  // the statistics have a row for each of the first 32 nets
constexpr int kCountedPieces = 25;

// One search of `board`, reached from `start` by `moves`.
PlyRecord SearchPosition(const Board& start, std::span<const Move> moves, const Board& board, SearchMemory memory,
                         int depth, double seconds) {
  static SearchService service(engine);
  SearchRequest request;
  request.start = start;
  request.moves.assign(moves.begin(), moves.end());
  request.memory = memory;
  request.book = false;  // a book move would come without a search and its evaluation
  if (seconds > 0) {
    // A little under the time given, so that a move's total stays within it.
    request.limits.depth = 64;
    request.limits.seconds = static_cast<float>(0.985 * seconds);
  } else {
    request.limits.depth = depth;
    request.limits.seconds = kNoTimeLimit;
  }
  evalStats.rootPhase.store(PhaseOf(board));

  const SearchAnswer answer = service.Search(request);
  PlyRecord ply{};
  ply.move = answer.move;
  ply.hasEval = 1;
  ply.eval = BlackView(answer.score, board.sideToMove);
  ply.depth = answer.depth;
  ply.selDepth = answer.selectiveDepth;
  return ply;
}

}  // namespace

PlyRecord CommandSearch(CommandGame& game, const Board& board, int depth, double seconds) {
  const SearchMemory memory = game.nextMemory;
  game.nextMemory = SearchMemory::kKeep;
  return SearchPosition(game.start, game.moves, board, memory, depth, seconds);
}

PlyRecord CommandSearch(const GameSession& session, SearchMemory& memory, int depth, double seconds) {
  const SearchMemory now = memory;
  memory = SearchMemory::kKeep;
  return SearchPosition(session.Record().startPosition, session.MovesToShown(), session.Position(), now, depth,
                        seconds);
}

// Board and move list must advance together, since the next request rebuilds its position from the
// start and the moves.
void PlayAndRecord(CommandGame& game, Board& board, const PlyRecord& ply, std::vector<PlyRecord>& plies) {
  ApplyMove(board, ply.move);
  game.moves.push_back(ply.move);
  plies.push_back(ply);
}

void PrintEvalStats() {
  unsigned long long byNets = 0;
  // Keeps the loop inside both the loaded nets and the rows of the statistics.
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
