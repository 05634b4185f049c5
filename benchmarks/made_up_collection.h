#pragma once
// The collection the collection benchmarks open: the file KORVEL_BENCH_COLLECTION names (a
// self-play run makes one: korvel selfplay big.pdn --games 25000 --depth 2, four seeds put
// together), or else 100,000 made-up games of up to 120 plies, each move with an evaluation
// comment as self-play writes them, in a temporary file made once per run and removed at its end.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "game_records/pdn_move_text.h"

namespace korvel::bench {

inline constexpr int kMadeUpGames = 100000;

// One made-up game as self-play writes it: tags, then numbered moves, each with an evaluation
// comment. Games share their first moves often and part later, as real openings do.
inline std::string MadeUpGame(int g) {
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

inline std::string MadeUpCollection() {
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
inline const std::string& CollectionPath() {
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

}  // namespace korvel::bench
