// Game collections at the size people keep them: opening a file of 100,000 games (reading and
// listing them, reading every game and indexing its positions), opening it again with the index
// kept, a position search in it, and the opening explorer's look-up of one position.
//
// KORVEL_BENCH_COLLECTION names the file (a self-play run makes one: korvel selfplay big.pdn
// --games 100000 --depth 2); without it the program writes one of 100,000 made-up games of up to
// 120 plies, each move with an evaluation comment as self-play writes them, into a temporary file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "collections/collection.h"
#include "collections/explorer.h"
#include "collections/position_search.h"
#include "game_records/pdn_move_text.h"
#include "game_records/pdn_reader.h"

namespace korvel {
namespace {

constexpr int kMadeUpGames = 100000;

// One made-up game as self-play writes it: tags, then numbered moves, each with an evaluation
// comment. Games share their first moves often and part later, as real openings do.
std::string MadeUpGame(int g) {
  std::string text = "[Event \"Bench " + std::to_string(g / 1000) + "\"]\n[Black \"Player " +
                     std::to_string(g % 97) + "\"]\n[White \"Player " + std::to_string(g % 89) + "\"]\n";
  const char* results[] = {"1-0", "0-1", "1/2-1/2"};
  text += std::string("[Result \"") + results[g % 3] + "\"]\n";
  Board board;
  SetStartPosition(board);
  MoveList list;
  for (int ply = 0; ply < 120; ++ply) {
    GenerateMoves(board, list);
    if (list.count == 0) break;
    const unsigned pick =
        ply < 6 ? static_cast<unsigned>(g % 7 + ply) : static_cast<unsigned>(g * 13 + ply * 7);
    const Move move = list.moves[pick % static_cast<unsigned>(list.count)];
    if (ply % 2 == 0) text += std::to_string(ply / 2 + 1) + ". ";
    text += PdnMoveText(move) + " {eval " + std::to_string(ply * 7 - 300) + ", depth 2/8} ";
    ApplyMove(board, move);
  }
  return text + results[g % 3] + "\n\n";
}

std::string MadeUpCollection() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("korvel-bench-collection-" + std::to_string(getpid()) + ".pdn"))
                               .string();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  for (int g = 0; g < kMadeUpGames; ++g) {
    const std::string text = MadeUpGame(g);
    std::fwrite(text.data(), 1, text.size(), file);
  }
  std::fclose(file);
  return path;
}

// The file, made once per run of the program and removed at its end.
const std::string& CollectionPath() {
  static const struct Made {
    std::string path;
    bool madeUp;
    Made() {
      const char* named = std::getenv("KORVEL_BENCH_COLLECTION");
      madeUp = named == nullptr;
      path = madeUp ? MadeUpCollection() : named;
    }
    ~Made() {
      if (madeUp) std::remove(path.c_str());
    }
  } made;
  return made.path;
}

CollectionOptions Options(const std::string& folder) {
  CollectionOptions options;
  options.indexFolder = folder;
  return options;
}

// Reading the file, listing its games, reading every game on the reading threads and indexing
// their positions; no index is kept, so each round builds it.
void OpenAndIndex(benchmark::State& state) {
  std::size_t games = 0, positions = 0;
  for (auto _ : state) {
    Collection collection;
    std::string message;
    if (OpenCollection(CollectionPath(), Options("-"), collection, message) != OpenOutcome::kOpened)
      state.SkipWithError(message.c_str());
    games = collection.games.size();
    positions = collection.positions.occurrences.size();
  }
  state.counters["games"] = static_cast<double>(games);
  state.counters["positions"] = static_cast<double>(positions);
}
BENCHMARK(OpenAndIndex)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same file opened again with its index kept in a folder: the index is read back.
void OpenWithKeptIndex(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("korvel-bench-index-" + std::to_string(getpid()));
  Collection first;
  std::string message;
  OpenCollection(CollectionPath(), Options(folder.string()), first, message);
  for (auto _ : state) {
    Collection collection;
    OpenCollection(CollectionPath(), Options(folder.string()), collection, message);
    if (!collection.indexReused) state.SkipWithError("the kept index was not read back");
  }
  state.counters["index MB"] = static_cast<double>(std::filesystem::file_size(first.indexPath)) / (1 << 20);
  std::filesystem::remove_all(folder);
}
BENCHMARK(OpenWithKeptIndex)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

const Collection& Opened() {
  static const Collection collection = [] {
    Collection opened;
    std::string message;
    OpenCollection(CollectionPath(), Options("-"), opened, message);
    return opened;
  }();
  return collection;
}

// The positions looked up: the start (reached by every game from the standard start), and the
// position after the first ten moves of the collection's first game that reads.
Board Probe(int plies) {
  const Collection& collection = Opened();
  Board board;
  SetStartPosition(board);
  for (std::uint32_t g = 0; g < collection.games.size(); ++g) {
    if (collection.games[g].Refused()) continue;
    auto record = std::make_unique<GameRecord>();
    ReadPdnGame(*record, collection.GameText(g), nullptr);
    board = record->startPosition;
    for (int i = 0; i < plies && record->moves[i] != kNoMove; ++i) ApplyMove(board, record->moves[i]);
    break;
  }
  return board;
}

// Argument: the plies into the first game.
void SearchPosition(benchmark::State& state) {
  const Collection& collection = Opened();
  const Board board = Probe(static_cast<int>(state.range(0)));
  std::size_t found = 0;
  for (auto _ : state) {
    const std::vector<PositionHit> hits = FindPosition(collection, board, true);
    found = hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["games found"] = static_cast<double>(found);
}
BENCHMARK(SearchPosition)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

void ExplorerLookup(benchmark::State& state) {
  const Collection* collections[] = {&Opened()};
  const Board board = Probe(static_cast<int>(state.range(0)));
  int games = 0;
  for (auto _ : state) {
    const PlayedHere here = MovesPlayedFrom(collections, board);
    games = here.games;
    benchmark::DoNotOptimize(here.moves.data());
  }
  state.counters["games here"] = games;
}
BENCHMARK(ExplorerLookup)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvel
