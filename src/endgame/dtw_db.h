#pragma once
// The distance-to-win database as the active endgame database: its 81 files loaded from one
// folder into the tables it owns, read by every search thread without locks once loaded.
#include <string>

#include "board/board.h"
#include "endgame/dtw_tables.h"
#include "endgame/endgame_record.h"

namespace korvel {

// Sets `db` to 6 pieces, 3 per side, distance-to-win kind, and reads the 81 files of `folder`
// in load order. `loaded` (and the result) is true only when every file was read whole; files
// that did read keep their arrays until ReleaseDtwDb. When the folder held some of the files but
// not all of them whole, db.unusedFile (unless already set) says which is damaged or missing and
// how to make them again.
// Must not run while a search probes.
bool LoadDtwDb(EndgameDb& db, const std::string& folder);

// Frees every file array that was read.
void ReleaseDtwDb();

// The score of a position from White's point of view at distance `ply` from the search root, or
// kDtwNotFound (-100000) when the database has no value for it.
int ProbeDtwDb(const Board& board, int ply);

// The stored byte of a position, kDtwNoValue when the database has none.
int DtwDbByte(const Board& board);

}  // namespace korvel
