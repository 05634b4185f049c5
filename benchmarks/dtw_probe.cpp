// Cost of one distance-to-win probe (index computation and one byte read) and of the index
// alone, by piece count, over random legal positions.
//
// The probe reads the files of the folder named by KORVEL_DTW_FOLDER (for instance the output
// of korvel-tool build-dtw). Without it, every file is a zero-filled placeholder of its exact
// size: the values are meaningless but the memory touched, and so the cost, is the same.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "board/board.h"
#include "endgame/dtw_db.h"
#include "endgame/dtw_files.h"
#include "endgame/dtw_index.h"

namespace {

using namespace korvel;

std::string PlaceholderFolder() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "korvel-bench-dtw-placeholders";
  std::filesystem::create_directories(folder);
  for (int file = 0; file < kDtwFileCount; ++file) {
    const auto path = folder / DtwFileName(file);
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == DtwFileSize(file) && !ec) continue;
    { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
    std::filesystem::resize_file(path, DtwFileSize(file));  // sparse: no disk used
  }
  return folder.string();
}

bool LoadOnce() {
  static const bool loaded = [] {
    const char* folder = std::getenv("KORVEL_DTW_FOLDER");
    EndgameDb db;
    return LoadDtwDb(db, folder && *folder ? folder : PlaceholderFolder());
  }();
  return loaded;
}

// Random legal positions of `pieces` pieces, both sides to move.
std::vector<Board> RandomPositions(int pieces) {
  std::mt19937 random(12345 + pieces);
  std::vector<Board> boards;
  std::vector<int> files;
  for (int file = 0; file < kDtwFileCount; ++file)
    if (DtwFilePieces(file) == pieces) files.push_back(file);
  while (boards.size() < 4096) {
    const int file = files[random() % files.size()];
    DtwPlacement placement;
    DtwPlacementAt(file, static_cast<std::uint32_t>(random() % DtwFileSize(file)), placement);
    Board board = BoardFromPlacement(placement);
    if (random() & 1) {
      // The colour-reversed twin: same entry, Black to move.
      Board twin{};
      for (int b = 0; b < 32; ++b) {
        const int turned = b ^ 31;
        for (int side = 0; side < 2; ++side)
          if (board.pieces[side] >> b & 1) twin.pieces[side ^ 1] |= 1u << turned;
        if (board.kings >> b & 1) twin.kings |= 1u << turned;
      }
      twin.sideToMove = kBlack;
      RecomputeDerived(twin);
      board = twin;
    }
    boards.push_back(board);
  }
  return boards;
}

void ProbeDtw(benchmark::State& state) {
  if (!LoadOnce()) {
    state.SkipWithError("the distance-to-win files could not be loaded");
    return;
  }
  const std::vector<Board> boards = RandomPositions(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ProbeDtwDb(boards[i], 3));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(ProbeDtw)->DenseRange(2, 6);

void IndexOnly(benchmark::State& state) {
  const std::vector<Board> boards = RandomPositions(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DtwIndex(boards[i]));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(IndexOnly)->DenseRange(2, 6);

}  // namespace
