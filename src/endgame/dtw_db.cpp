#include "endgame/dtw_db.h"

#include <filesystem>
#include <system_error>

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
  int missing = 0;
  int damaged = 0;
  std::string firstMissing;
  std::string firstDamage;
  for (int file = 0; file < kDtwFileCount; ++file) {
    if (Tables().LoadFile(folder, file)) {
      ++read;
      continue;
    }
    // Why not: a file that is not there, or one that is and cannot be used (cut short, say).
    const std::string path = folder + "/" + DtwFileName(file);
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code && !std::filesystem::exists(path, code)) {
      if (missing++ == 0) firstMissing = DtwFileName(file);
    } else if (damaged++ == 0) {
      firstDamage = path + " is damaged: " +
                    (code || size == DtwFileSize(file)
                         ? std::string("it cannot be read")
                         : std::to_string(size) + " of its " + std::to_string(DtwFileSize(file)) + " bytes");
    }
  }
  db.loaded = read == kDtwFileCount;
  // A folder that holds none of the files holds no database: nothing is wrong with it.
  if (!db.loaded && read + damaged > 0 && db.unusedFile.empty()) {
    if (damaged > 0) {
      db.unusedFile = firstDamage;
      if (damaged > 1) db.unusedFile += " (and " + std::to_string(damaged - 1) + " more files are damaged)";
      if (missing > 0) db.unusedFile += ", and " + std::to_string(missing) + " files are missing";
    } else {
      db.unusedFile = folder + " is incomplete: " + std::to_string(missing) + " of its " +
                      std::to_string(kDtwFileCount) + " files are missing (" + firstMissing + " the first)";
    }
    db.unusedFile += "; rebuild with korvel-tool build-dtw " + folder;
    db.unusedFolder = folder;
  }
  return db.loaded;
}

void ReleaseDtwDb() { Tables().Release(); }

int ProbeDtwDb(const Board& board, int ply) { return Tables().Probe(board, ply); }

int DtwDbByte(const Board& board) { return Tables().Byte(board); }

}  // namespace korvel
