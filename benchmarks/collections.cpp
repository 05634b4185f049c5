// Game collections at the size people keep them: opening a file of 100,000 games (reading and
// listing them, reading every game and indexing its positions), opening it again with the index
// kept, a position search in it, the opening explorer's look-up of one position, and the
// collection window's filter and sort over every game.
// The file is made_up_collection.h's: KORVEL_BENCH_COLLECTION's, or 100,000 made-up games.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "board/apply_move.h"
#include "collections/collection.h"
#include "collections/explorer.h"
#include "collections/game_filter.h"
#include "collections/position_search.h"
#include "game_records/pdn_reader.h"
#include "made_up_collection.h"

namespace korvel {
namespace {

using bench::CollectionPath;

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

// The collection window's filter over every game: 0 a player's name, 1 an event, 2 a free text
// looked for through the whole text of every game (moves and comments), 3 a result.
void FilterEveryGame(benchmark::State& state) {
  const Collection& collection = Opened();
  const std::vector<std::uint32_t> all = AllGames(collection);
  GameFilter filter;
  const CollectionGame& first = collection.games.front();
  switch (state.range(0)) {
    case 0:
      filter.player = first.entry.tags.black.substr(0, 9);
      break;
    case 1:
      filter.event = "no such event";
      break;
    case 2:
      filter.text = "22-18 15x22";
      break;
    default:
      filter.result = ResultChoice::kDraw;
  }
  std::size_t kept = 0;
  for (auto _ : state) {
    const std::vector<std::uint32_t> games = FilterGames(collection, all, filter);
    kept = games.size();
    benchmark::DoNotOptimize(games.data());
  }
  state.counters["games kept"] = static_cast<double>(kept);
}
BENCHMARK(FilterEveryGame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The list sorted by a player's name and by the number of plies.
void SortEveryGame(benchmark::State& state) {
  const Collection& collection = Opened();
  const GameColumn column = state.range(0) == 0 ? GameColumn::kBlack : GameColumn::kMoves;
  for (auto _ : state) {
    std::vector<std::uint32_t> games = AllGames(collection);
    SortGames(collection, games, column, false);
    benchmark::DoNotOptimize(games.data());
  }
}
BENCHMARK(SortEveryGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
