#pragma once
// The bytes of distance-to-win files held in memory, one array per file, each exactly as long as
// its file. Byte v of a position, from the side to move's point of view: odd, a win after v
// plies; even, a loss after v plies; 254 a draw; 255 no value.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "board/board.h"
#include "endgame/dtw_files.h"

namespace korvel {

constexpr int kDtwDraw = 254;
constexpr int kDtwNoValue = 255;
constexpr int kDtwNotFound = -100000;  // the probe's answer when a position has no value

class DtwTables {
 public:
  // Reads "<folder>/<name>" into the file's array; true when the file delivered its full size
  // (a longer file is read up to that size). A short file keeps no array.
  bool LoadFile(const std::string& folder, int file);
  // Frees every array, or one.
  void Release();
  void Release(int file) {
    if (file >= 0 && file < kDtwFileCount) files_[file].reset();
  }
  bool Has(int file) const { return file >= 0 && file < kDtwFileCount && files_[file] != nullptr; }
  const std::uint8_t* Data(int file) const { return Has(file) ? files_[file].get() : nullptr; }

  // The stored byte of a position, kDtwNoValue when no array holds it.
  int Byte(const Board& board) const;
  // The score of a position from White's point of view at distance `ply` from the search root,
  // kDtwNotFound when there is no value: WinAt(ply + v) for a win of the side to move after v
  // plies, LossAt(ply + v + 1) for a loss, 0 for a draw (the scale of board/score.h).
  int Probe(const Board& board, int ply) const;

 private:
  std::array<std::unique_ptr<std::uint8_t[]>, kDtwFileCount> files_;
};

// The score a stored byte gives the side to move at `ply`, kDtwNotFound for kDtwNoValue.
int DtwScoreForMover(int byte, int ply);

}  // namespace korvel
