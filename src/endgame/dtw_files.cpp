/*
 * Numbers the distance-to-win files and converts between a file number, its material, its name and
 * its size. One pair of tables, filled at compile time, serves both directions. A board is first
 * reduced to the piece counts of mover and opponent and then looked up, with kNoDtwFile for
 * whatever has no file. Functions that take a file number expect 0 to 80.
 */
#include "endgame/dtw_files.h"

#include <array>
#include <bit>
#include <cstdio>

#include "endgame/dtw_count.h"

namespace korvel {
namespace {

struct SideMaterial {
  int kings;
  int men;
};

// A side's nine possible materials, by piece count.
constexpr SideMaterial kSideMaterials[9] = {{1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2},
                                            {3, 0}, {2, 1}, {1, 2}, {0, 3}};

struct FileTables {
  std::array<DtwMaterial, kDtwFileCount> material{};
  // [S kings][S men][O kings][O men] -> file, kNoDtwFile where no file exists.
  std::array<std::array<std::array<std::array<std::int8_t, 4>, 4>, 4>, 4> byMaterial{};
};

constexpr FileTables BuildFileTables() {
  FileTables tables{};
  for (auto& a : tables.byMaterial)
    for (auto& b : a)
      for (auto& c : b)
        for (auto& d : c) d = kNoDtwFile;
  // The nesting fixes the numbers: piece total first, then the mover's material, then the
  // opponent's, both in kSideMaterials order. Totals of 2 give files 0 to 3; one king against two
  // kings follows as file 4.
  int file = 0;
  for (int total = 2; total <= 6; ++total)
    for (const SideMaterial& s : kSideMaterials)
      for (const SideMaterial& o : kSideMaterials) {
        if (s.kings + s.men + o.kings + o.men != total) continue;
        tables.material[file] = {s.kings, s.men, o.kings, o.men};
        tables.byMaterial[s.kings][s.men][o.kings][o.men] = static_cast<std::int8_t>(file);
        ++file;
      }
  return tables;
}

constexpr FileTables kFiles = BuildFileTables();

}  // namespace

int DtwFileOf(const DtwMaterial& m) {
  // Checked before the lookup because the counts become subscripts, and each dimension of the
  // table holds only 0 to 3.
  const auto valid = [](int kings, int men) {
    return kings >= 0 && men >= 0 && kings + men >= 1 && kings + men <= 3;
  };
  if (!valid(m.movingKings, m.movingMen) || !valid(m.otherKings, m.otherMen)) return kNoDtwFile;
  return kFiles.byMaterial[m.movingKings][m.movingMen][m.otherKings][m.otherMen];
}

DtwMaterial DtwFileMaterial(int file) { return kFiles.material[file]; }

int DtwFilePieces(int file) {
  const DtwMaterial& m = kFiles.material[file];
  return m.movingKings + m.movingMen + m.otherKings + m.otherMen;
}

// Equal materials make a file its own partner, as with file 0 (king against king); file 1 (king
// against man) and file 2 are partners of each other.
int DtwPartnerFile(int file) {
  const DtwMaterial& m = kFiles.material[file];
  return DtwFileOf({m.otherKings, m.otherMen, m.movingKings, m.movingMen});
}

std::string DtwFileName(int file) {
  const DtwMaterial& m = kFiles.material[file];
  char name[32];
  std::snprintf(name, sizeof name, "db_%02d_(%dK%dC_%dK%dC)", DtwFilePieces(file), m.movingKings, m.movingMen,
                m.otherKings, m.otherMen);
  return name;
}

std::uint32_t DtwFileSize(int file) {
  const DtwMaterial& m = kFiles.material[file];
  // All zones start empty, so one king each gives 32 * 31 = 992 positions.
  const DtwRemaining all{m.otherMen, m.movingMen, m.movingKings, m.otherKings};
  return static_cast<std::uint32_t>(CountPlacements(all, 4, 24, 4));
}

int DtwFileFor(const Board& board) {
  // Position text can place a man on its own crowning row; no file holds such a position, and
  // its index would fall outside the file.
  const Bitboard men = ~board.kings;
  if ((board.pieces[kWhite] & men & 0x0000000Fu) || (board.pieces[kBlack] & men & 0xF0000000u))
    return kNoDtwFile;
  // Overlapping sides are no position either.
  if (board.pieces[kWhite] & board.pieces[kBlack]) return kNoDtwFile;
  // The same pieces with the other side to move belong to the partner file.
  const int s = board.sideToMove & 1;
  const Bitboard mover = board.pieces[s];
  const Bitboard other = board.pieces[s ^ 1];
  return DtwFileOf({std::popcount(mover & board.kings), std::popcount(mover & ~board.kings),
                    std::popcount(other & board.kings), std::popcount(other & ~board.kings)});
}

}  // namespace korvel
