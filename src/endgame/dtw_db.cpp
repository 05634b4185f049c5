#include "endgame/dtw_db.h"

namespace korvel {
namespace {

// The loaded files: owned by the one database, written only while no search runs.
DtwTables& Tables() {
  static DtwTables tables;
  return tables;
}

}  // namespace

bool LoadDtwDb(EndgameDb& db, const std::string& folder) {
  db.maxPieces = 6;
  db.maxWhite = 3;
  db.maxBlack = 3;
  db.kind = kDbKindDistanceToWin;
  db.builtIn = false;
  db.folder = folder;
  int read = 0;
  for (int file = 0; file < kDtwFileCount; ++file) read += Tables().LoadFile(folder, file) ? 1 : 0;
  db.loaded = read == kDtwFileCount;
  return db.loaded;
}

void ReleaseDtwDb() { Tables().Release(); }

int ProbeDtwDb(const Board& board, int ply) { return Tables().Probe(board, ply); }

int DtwDbByte(const Board& board) { return Tables().Byte(board); }

}  // namespace korvel
