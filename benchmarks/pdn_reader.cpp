// Reading speed of PDN text: splitting a file into games, and reading games move by move (each
// move matched against the generated legal moves). The games are made here, deterministic and
// legal, and written as transcripts, so the figures need no data files.
#include "game_records/pdn_reader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "game_records/game_record.h"
#include "game_records/pdn_split.h"
#include "game_records/transcript.h"

namespace korvel {
namespace {

// `count` games of up to 120 plies each, varied by picking the move at a moving index; with
// `comments`, every move carries an evaluation comment as selfplay and the analysis write them.
std::vector<std::string> MakeGames(int count, bool comments = false) {
  std::vector<std::string> games;
  auto record = std::make_unique<GameRecord>();
  for (int g = 0; g < count; ++g) {
    ResetGame(*record);
    Board board = record->startPosition;
    for (int ply = 0; ply < 120; ++ply) {
      MoveList list;
      GenerateMoves(board, list);
      if (list.count == 0) break;
      const Move move = list.moves[(g * 13 + ply * 7) % list.count];
      AppendMove(*record, move);
      ApplyMove(board, move);
      if (comments) record->moveComments.push_back("eval " + std::to_string(ply * 7 - 300) + ", depth 12/20");
    }
    games.push_back(WriteTranscript(*record));
  }
  return games;
}

// Argument 1: every move with a comment, which the record keeps.
void ReadGames(benchmark::State& state) {
  const std::vector<std::string> games = MakeGames(100, state.range(0) != 0);
  auto record = std::make_unique<GameRecord>();
  std::int64_t moves = 0;
  for (auto _ : state) {
    for (const std::string& game : games) {
      ReadPdnGame(*record, game, nullptr);
      moves += record->currentPly;
    }
  }
  state.counters["games/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * games.size()), benchmark::Counter::kIsRate);
  state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(ReadGames)->Arg(0)->Arg(1);

void SplitFile(benchmark::State& state) {
  std::string file;
  for (const std::string& game : MakeGames(100)) file += game + "\r\n\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(SplitPdnGames(file));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(SplitFile);

}  // namespace
}  // namespace korvel
