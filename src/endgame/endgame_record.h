#pragma once
// The one active endgame database: which kind it is, the piece counts it answers for, and
// whether it can be probed. Each loader fills it; the probe dispatches on `kind`.
#include <cstdint>
#include <string>

namespace korvel {

enum EndgameDbKind : std::int32_t {
  kDbKindBuiltIn = 0,        // the 4-piece win/loss/draw tables
  kDbKindDistanceToWin = 1,  // the 6-piece distance-to-win tables
  kDbKindDriver = 2,         // a database served by the outside driver library
};

struct EndgameDb {
  std::int32_t maxPieces = 0;  // most pieces in all
  std::int32_t maxWhite = 0;   // compared with pieceCount[1]
  std::int32_t maxBlack = 0;   // compared with pieceCount[0]
  std::int32_t kind = kDbKindBuiltIn;
  bool loaded = false;     // the database can be probed
  bool builtIn = false;    // built-in kind whose data came from the program's own copy
  void* driver = nullptr;  // the driver's record (driver kind), else null
  std::string folder;      // where the distance-to-win files were read from (that kind only)
  // Why a database file that was found is not used, and what makes it again ("db_dtw/db_06_(...)
  // is damaged: 1000 of its 124966800 bytes; rebuild with korvel-tool build-dtw db_dtw"); empty
  // when every file found is used. The first such file since the database was last opened.
  std::string unusedFile;
  std::string unusedFolder;  // the distance-to-win folder of unusedFile, when it is one
};

}  // namespace korvel
