#pragma once
// The one active endgame database: opening it (the start-up default, or the full sequence with
// the outside driver), closing it, and turning a probe into a score for the search.
#include <optional>
#include <string>

#include "board/board.h"
#include "board/game_end.h"
#include "endgame/egdb_driver.h"
#include "endgame/endgame_record.h"
#include "settings/engine_settings.h"

namespace korvel {

enum class DbResult { Unknown, Draw, BlackWins, WhiteWins };

struct DbProbe {
  DbResult result = DbResult::Unknown;
  int score = 0;  // from the side to move's point of view
};

// What OpenEndgameDb remembers between calls. It opens only once unless the caller asks again
// by setting reopenRequested. The last two fields are for tests: users always get the full pause
// and the driver library by its system name.
struct EndgameDbOpenState {
  bool openedOnce = false;
  bool reopenRequested = false;
  int pauseMilliseconds = 5000;
  std::string driverLibrary = "libegdb.so";  // a bare name: looked up on the system path only
};

// Engine start-up: when nothing is loaded and databases are enabled, the distance-to-win files
// of settings.DBPath, else those of the user's data folder (UserDtwFolder), else the built-in
// database.
void OpenDefaultEndgameDb(EndgameDb& db, const EngineSettings& settings);

// The full open sequence with the outside driver. `message` receives the progress or failure
// text; hashMegabytes appears only in that text. Returns db.loaded afterwards.
bool OpenEndgameDb(EndgameDb& db, EndgameDbOpenState& state, const EngineSettings& settings,
                   int hashMegabytes, std::string& message);

// Releases whatever is loaded (the driver's close, the distance-to-win arrays or the built-in
// four-piece table) and clears `loaded`.
void CloseEndgameDb(EndgameDb& db);

// Asks the active database about `board`. `conditional` only matters to the driver (answer from
// its cache only); `ply` is the distance from the search root, used by the distance-to-win kind.
DbProbe ProbeEndgameDb(const EndgameDb& db, const Board& board, bool conditional, int ply);

// The driver's raw answer for `board` (kEgdbWin: the side to move wins, kEgdbLoss: it loses,
// kEgdbDraw; anything else unknown), or 0 when the active database is not an open driver
// database. No limits or capture tests are applied here; the callers make them.
int LookupDriverDb(const EndgameDb& db, const Board& board, bool conditional);

// The active database's verdict on a position of a game being played, for ending the game early.
// Only positions with no capture pending for either side are judged: a pending capture can turn
// the answer within one ply. The distance-to-win kind judges nothing: its wins are played out.
DbResult GameVerdict(const EndgameDb& db, const Board& board);

// The game's result a database result stands for; nothing for Unknown.
std::optional<GameResult> GameResultOf(DbResult result);

// The score of a won database position from White's point of view; winner is kBlack or kWhite
// (any other value gives the material part alone).
int DbWinScore(const Board& board, int winner);

}  // namespace korvel
