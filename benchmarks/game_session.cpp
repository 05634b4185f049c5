// The cost of judging a game as it is played: a game session plays a move and gives the rules'
// verdict on the position after it, with the repetition count kept along the record. Beside it,
// for comparison, the verdict found by replaying the game from its start after every move, as
// the window used to judge. Two kings walking to and fro make a legal game of any length.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/game_end.h"
#include "game_records/game_record.h"
#include "game_records/pdn_reader.h"
#include "play/game_session.h"

namespace korvel {
namespace {

std::unique_ptr<GameRecord> KingsWalk(int plies) {
  static const std::vector<std::vector<int>> kSteps = {{10, 15}, {27, 23}, {15, 10}, {23, 27}};
  auto record = std::make_unique<GameRecord>();
  Board board;
  ReadFen("B:WK27:BK10.", board);
  StartGameFrom(*record, board);
  for (int i = 0; i < plies; ++i) MatchPdnMove(*record, kSteps[i % 4], board);
  return record;
}

void SessionPlaysAndJudges(benchmark::State& state) {
  const auto walk = KingsWalk(static_cast<int>(state.range(0)));
  GameSession session;
  for (auto _ : state) {
    session.NewGame(walk->startPosition);
    for (int i = 0; i < walk->currentPly; ++i) {
      session.Play(walk->moves[i]);
      benchmark::DoNotOptimize(session.End());
    }
  }
  state.SetItemsProcessed(state.iterations() * walk->currentPly);
}
BENCHMARK(SessionPlaysAndJudges)->Arg(100)->Arg(400)->Arg(2047);

// The verdict as a replay finds it: every position since the start compared with the last.
void ReplayJudgesEveryMove(benchmark::State& state) {
  const auto walk = KingsWalk(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Board board = walk->startPosition;
    for (int i = 0; i < walk->currentPly; ++i) {
      ApplyMove(board, walk->moves[i]);
      Board position = walk->startPosition;
      int seen = position.hashKey == board.hashKey ? 1 : 0;
      for (int j = 0; j <= i; ++j) {
        ApplyMove(position, walk->moves[j]);
        if (position.hashKey == board.hashKey) ++seen;
      }
      benchmark::DoNotOptimize(JudgeGame(board, seen, board.quietKingMoves, i + 1, GameEndRules{3, 80, 0}));
    }
  }
  state.SetItemsProcessed(state.iterations() * walk->currentPly);
}
BENCHMARK(ReplayJudgesEveryMove)->Arg(100)->Arg(400)->Arg(2047);

}  // namespace
}  // namespace korvel
