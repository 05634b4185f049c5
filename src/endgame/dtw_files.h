#pragma once
// The 81 distance-to-win files: one per pair of materials (side to move, opponent), each side
// holding 1 to 3 pieces. File numbers run in load order: all 2-piece files, then 3, 4, 5, 6.
#include <cstdint>
#include <string>

#include "board/board.h"

namespace korvel {

// Material in the frame of the side to move (S) against the opponent (O).
struct DtwMaterial {
  int movingKings = 0;
  int movingMen = 0;
  int otherKings = 0;
  int otherMen = 0;
};

constexpr int kDtwFileCount = 81;
constexpr int kNoDtwFile = -1;

// The file of a material, or kNoDtwFile when a side has no pieces or more than 3.
int DtwFileOf(const DtwMaterial& material);
DtwMaterial DtwFileMaterial(int file);
int DtwFilePieces(int file);
// The file of the same two materials with the roles of mover and opponent exchanged.
int DtwPartnerFile(int file);
// "db_04_(2K1C_1K0C)": piece count, then the mover's kings and men, then the opponent's.
std::string DtwFileName(int file);
// The number of positions of the file, which is its length in bytes.
std::uint32_t DtwFileSize(int file);

// The file of a position's material, seen from its side to move; kNoDtwFile when it has none,
// and for boards no file can hold (a man on its own crowning row, a square held by both sides).
int DtwFileFor(const Board& board);

}  // namespace korvel
