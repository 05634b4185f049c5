/*
 * Opens, closes and probes the endgame database described by the caller's EndgameDb record.
 * Opening tries the possible sources in a fixed order and stops at the first that loads; after
 * that, `kind` decides which backend a probe asks and what closing has to release. The driver and
 * built-in kinds answer only win, loss or draw, and a score is worked out from that here, while
 * the distance-to-win kind answers with a score and the result is read from its sign. Until the
 * record is marked loaded, a probe returns Unknown.
 */
#include "endgame/endgame_db.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "board/movegen.h"
#include "endgame/builtin_db.h"
#include "endgame/dtw_db.h"
#include "endgame/egdb_driver.h"
#include "platform/user_data_folder.h"
#include "board/score.h"

namespace korvel {
namespace {

// The driver's progress texts are not shown.
void IgnoreDriverMessage(char*) {}

// Valid only while the record is of the driver kind and `driver` is not null; both callers test
// this first.
const EgdbDriverHead& DriverHead(const EndgameDb& db) {
  return *static_cast<const EgdbDriverHead*>(db.driver);
}

// Black wins when "Black is to move" and "the mover wins" are both true or both false. With White
// to move and winning, false == true gives false, so the result is WhiteWins.
DbResult MoverResult(const Board& board, bool moverWins) {
  const bool blackWins = (board.sideToMove == kBlack) == moverWins;
  return blackWins ? DbResult::BlackWins : DbResult::WhiteWins;
}

// Draw 0; a win scored by DbWinScore (White's view) turned to the side to move.
int ResultScore(const Board& board, DbResult result) {
  int whiteView = 0;
  if (result == DbResult::BlackWins) whiteView = DbWinScore(board, kBlack);
  if (result == DbResult::WhiteWins) whiteView = DbWinScore(board, kWhite);
  return FromWhiteView(whiteView, board.sideToMove);
}

bool LoadBuiltinInto(EndgameDb& db) {
  LoadBuiltinDb(db);
  return db.loaded;
}

}  // namespace

void OpenDefaultEndgameDb(EndgameDb& db, const EngineSettings& settings) {
  if (db.loaded || settings.enable_wld == 0) return;
  db.unusedFile.clear();
  db.unusedFolder.clear();
  if (LoadDtwDb(db, settings.DBPath)) return;
  // The files the user built with the window or korvel-tool come after the working folder's.
  const std::string userFolder = UserDtwFolder();
  // Passing an error code keeps is_directory from throwing; a folder that is missing or cannot be
  // read simply counts as no directory.
  std::error_code missing;
  if (!userFolder.empty() && userFolder != settings.DBPath && std::filesystem::is_directory(userFolder, missing)) {
    ReleaseDtwDb();  // the working folder's incomplete set would only hold memory
    if (LoadDtwDb(db, userFolder)) return;
  }
  LoadBuiltinInto(db);
}

bool OpenEndgameDb(EndgameDb& db, EndgameDbOpenState& state, const EngineSettings& settings,
                   int hashMegabytes, std::string& message) {
  // A repeated call without a reopen request changes neither the database nor `message`.
  if (state.openedOnce && !state.reopenRequested) return db.loaded;
  state.openedOnce = true;
  state.reopenRequested = false;

  // Closing comes before the settings are looked at, so a reopen with databases switched off
  // leaves nothing loaded.
  if (db.loaded) CloseEndgameDb(db);
  db.unusedFile.clear();
  db.unusedFolder.clear();
  if (settings.enable_wld == 0) return false;
  if (settings.DBPath.empty()) return LoadBuiltinInto(db);

  // The driver takes a writable C string.
  std::vector<char> path(settings.DBPath.begin(), settings.DBPath.end());
  // The vector was filled from the string's characters alone, without their terminator.
  path.push_back('\0');
  const EgdbEntryPoints driver = LoadEgdbDriver(state.driverLibrary);
  int type = 0;
  int maxPieces = 0;
  const bool identified = driver.identify != nullptr && driver.identify(path.data(), &type, &maxPieces) == 0;
  // The smaller limit goes both to the driver and into db.maxPieces: a driver reporting 8 pieces
  // with a setting of 6 is opened and probed for 6.
  const int pieces = std::min(maxPieces, settings.max_dbpieces);

  if (!identified) {
    message = "Initializing Tessel db...";
    if (LoadDtwDb(db, settings.DBPath)) return true;
    if (LoadBuiltinInto(db)) return true;
    message = "Cannot find endgame database files.";
  } else {
    const char* name = nullptr;
    int perSide = 0;
    if (type == kEgdbKingsrow || type == kEgdbKingsrowAlt) {
      name = "Kingsrow";
      perSide = 4;
    } else if (type == kEgdbChinook) {
      name = "Chinook";
      perSide = 5;
    } else if (type == kEgdbCake) {
      name = "Cake";
      perSide = 5;
    } else {
      return false;  // a database this program does not know how to use
    }
    char text[160];
    std::snprintf(text, sizeof text, "Wait for db init; %s db, %d pieces, %d mb cache, %d mb hashtable ...",
                  name, pieces, settings.dbmbytes, hashMegabytes);
    message = text;
    void* record =
        driver.open(kEgdbFourSetPosition, pieces, settings.dbmbytes, path.data(), IgnoreDriverMessage);
    // The record is filled only once the driver has opened, so a failed open leaves it free for
    // the built-in fallback. The per-side limit holds besides the total: with 4 per side, 5
    // against 3 is not probed even when 8 pieces are allowed.
    if (record != nullptr) {
      db.driver = record;
      db.loaded = true;
      db.builtIn = false;
      db.maxPieces = pieces;
      db.maxWhite = perSide;
      db.maxBlack = perSide;
      db.kind = kDbKindDriver;
      return true;
    }
    const bool builtIn = LoadBuiltinInto(db);
    message = std::string("Cannot open endgame db driver.") + (builtIn ? " Using the 4-piece database." : "");
  }
  // Leaves the user time to read the message before the command goes on.
  std::this_thread::sleep_for(std::chrono::milliseconds(state.pauseMilliseconds));
  return db.loaded;
}

void CloseEndgameDb(EndgameDb& db) {
  // `kind` keeps its value after closing, so clearing `driver` is what stops a second call from
  // closing the same record again.
  if (db.kind == kDbKindDriver && db.driver != nullptr) DriverHead(db).close(db.driver);
  db.driver = nullptr;
  if (db.kind == kDbKindBuiltIn) ReleaseBuiltinDb();
  // Also after a distance-to-win load that failed and fell back to the built-in tables: the
  // files that did read are held until the database is closed.
  ReleaseDtwDb();
  db.loaded = false;
}

int LookupDriverDb(const EndgameDb& db, const Board& board, bool conditional) {
  if (db.kind != kDbKindDriver || !db.loaded || db.driver == nullptr) return 0;
  const Bitboard black = board.pieces[kBlack];
  const Bitboard white = board.pieces[kWhite];
  // Men are a side's pieces outside board.kings. The driver's colour argument is 0 for Black and 1
  // for White.
  EgdbPosition position{black & ~board.kings, black & board.kings, white & ~board.kings, white & board.kings};
  return DriverHead(db).lookup(db.driver, &position, board.sideToMove != kBlack ? 1 : 0, conditional ? 1 : 0);
}

std::optional<GameResult> GameResultOf(DbResult result) {
  switch (result) {
    case DbResult::Draw:
      return GameResult::kDraw;
    case DbResult::BlackWins:
      return GameResult::kBlackWins;
    case DbResult::WhiteWins:
      return GameResult::kWhiteWins;
    case DbResult::Unknown:
      break;
  }
  return std::nullopt;
}

DbResult GameVerdict(const EndgameDb& db, const Board& board) {
  if (db.kind == kDbKindDistanceToWin) return DbResult::Unknown;
  if (CaptureSources(board, kBlack) != 0 || CaptureSources(board, kWhite) != 0) return DbResult::Unknown;
  // Ply 0 has no effect on the verdict, as the only kind that uses ply has already returned.
  return ProbeEndgameDb(db, board, false, 0).result;
}

DbProbe ProbeEndgameDb(const EndgameDb& db, const Board& board, bool conditional, int ply) {
  DbProbe probe;
  if (!db.loaded) return probe;
  const int white = board.pieceCount[kWhite];
  const int black = board.pieceCount[kBlack];
  if (white > db.maxWhite || black > db.maxBlack) return probe;

  switch (db.kind) {
    case kDbKindDistanceToWin: {
      const int whiteView = ProbeDtwDb(board, ply);
      if (whiteView == kDtwNotFound) return probe;
      probe.score = FromWhiteView(whiteView, board.sideToMove);
      // A negative score means the mover loses: with Black to move, MoverResult gets false and
      // returns WhiteWins. This case returns directly so that ResultScore below does not replace
      // the distance-based score.
      probe.result = probe.score == 0 ? DbResult::Draw : MoverResult(board, probe.score > 0);
      return probe;
    }
    case kDbKindDriver: {
      if (white + black > db.maxPieces) return probe;
      // The driver's databases hold only positions without a capture pending.
      if (CaptureSources(board, kBlack) != 0 || CaptureSources(board, kWhite) != 0) return probe;
      const int answer = LookupDriverDb(db, board, conditional);
      if (answer == kEgdbDraw) probe.result = DbResult::Draw;
      if (answer == kEgdbWin) probe.result = MoverResult(board, true);
      if (answer == kEgdbLoss) probe.result = MoverResult(board, false);
      break;
    }
    case kDbKindBuiltIn: {
      const int value = ProbeBuiltinDb(board);
      if (value == kDbDraw) probe.result = DbResult::Draw;
      if (value == kDbBlackWins) probe.result = DbResult::BlackWins;
      if (value == kDbWhiteWins) probe.result = DbResult::WhiteWins;
      break;
    }
    default:
      return probe;
  }
  // Unknown also scores 0, just like a draw, so callers must test `result` before using `score`.
  probe.score = ResultScore(board, probe.result);
  return probe;
}

}  // namespace korvel
