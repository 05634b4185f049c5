#include "endgame/dtw_tables.h"

#include <cstdio>

#include "board/score.h"
#include "endgame/dtw_index.h"

namespace korvel {

bool DtwTables::LoadFile(const std::string& folder, int file) {
  if (file < 0 || file >= kDtwFileCount) return false;
  files_[file].reset();
  const std::string path = folder + "/" + DtwFileName(file);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  const std::size_t size = DtwFileSize(file);
  auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  const std::size_t got = std::fread(bytes.get(), 1, size, in);
  std::fclose(in);
  // A short file would leave part of the array undefined; it is not kept.
  if (got != size) return false;
  files_[file] = std::move(bytes);
  return true;
}

void DtwTables::Release() {
  for (auto& bytes : files_) bytes.reset();
}

int DtwTables::Byte(const Board& board) const {
  const int file = DtwFileFor(board);
  if (file == kNoDtwFile || !files_[file]) return kDtwNoValue;
  return files_[file][DtwIndex(board)];
}

int DtwScoreForMover(int byte, int ply) {
  if (byte == kDtwNoValue) return kDtwNotFound;
  if (byte == kDtwDraw) return 0;
  // `ply` is the distance from the root, so the position is at search ply ply + 1. An odd byte
  // ends with the mover taking the last piece byte - 1 plies after it, an even one with the mover
  // left without a move byte plies after it.
  return (byte & 1) ? WinAt(ply + byte) : LossAt(ply + byte + 1);
}

int DtwTables::Probe(const Board& board, int ply) const {
  const int score = DtwScoreForMover(Byte(board), ply);
  if (score == kDtwNotFound) return score;
  return WhiteView(score, board.sideToMove);
}

}  // namespace korvel
