#pragma once
// The built-in 4-piece win/loss/draw database: three packed tables with exact values for every
// position with at most two pieces per side, read from "database.pcd" in the working folder or,
// when that file is absent or empty, from the copy built into the program.
#include <cstdint>
#include <string>

#include "board/board.h"
#include "endgame/endgame_record.h"

namespace korvel {

// Stored values: 2 bits per position.
enum BuiltinDbValue : int { kDbDraw = 0, kDbBlackWins = 1, kDbWhiteWins = 2, kDbUnknown = 3 };

// Fills the process-wide tables and sets `db` to 4 pieces, 2 per side, built-in kind. `loaded` is
// true only when all three tables were decoded; `builtIn` when the bytes came from the program.
// A file is decoded here; the program's own copy, known to be whole, by a thread started here,
// which probes wait for while it runs. Must not run while a search probes.
void LoadBuiltinDb(EndgameDb& db);

// The same with another archive file in place of "database.pcd" (tests and tools).
void LoadBuiltinDbFrom(const std::string& archivePath, EndgameDb& db);

// Releases the four-piece table; probes answer kDbUnknown until the next load.
void ReleaseBuiltinDb();

// The stored value for a position with at most two pieces per side (the caller checks the
// per-side limits): kDbDraw, kDbBlackWins or kDbWhiteWins, or kDbUnknown when the position is out
// of the tables' range or the tables are not loaded. Allocates nothing; safe on any board. Waits
// while the program's own copy is still being decoded.
int ProbeBuiltinDb(const Board& board);

}  // namespace korvel
