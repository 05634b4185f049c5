// The active endgame database: the open sequences, the driver path through the stand-in
// libegdb.so, the probe rules of each kind and the score of a database win.
#include "endgame/endgame_db.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/fen.h"
#include "support/dtw_test_files.h"
#include "endgame/builtin_db.h"
#include "endgame/dtw_db.h"
#include "platform/dynamic_library.h"
#include "support/process.h"
#include "support/board_fixtures.h"

namespace korvel {
namespace {

using testing::FromFen;

// The stand-in driver's counters, read through the library the program loaded.
struct DriverReport {
  int identifies, lookups, closes, wrongSlotCalls, openedPieces, openedCacheMegabytes, lastConditional;
};

DriverReport ReadDriverReport(bool reset = false) {
  const DynamicLibrary library = DynamicLibrary::LoadFromSystemPath("libegdb.so");
  auto* report = reinterpret_cast<void (*)(int*, int)>(library.Symbol("egdb_fake_report"));
  std::array<int, 7> values{};
  if (report) report(values.data(), reset ? 1 : 0);
  EXPECT_NE(report, nullptr) << "the test driver libegdb.so was not found";
  return {values[0], values[1], values[2], values[3], values[4], values[5], values[6]};
}

// A folder the stand-in driver recognises: type code, largest piece count, whether it opens,
// whether conditional lookups answer unknown.
void WriteDriverFolder(const std::filesystem::path& folder, int type, int maxPieces, bool opens,
                       bool conditionalUnknown) {
  std::ofstream(folder / "egdb_fake.txt")
      << type << ' ' << maxPieces << ' ' << (opens ? 1 : 0) << ' ' << (conditionalUnknown ? 1 : 0) << '\n';
}

class EndgameDbOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    state.pauseMilliseconds = 0;  // users always wait the full five seconds
    settings.DBPath = folder.path().string();
    ReadDriverReport(true);
  }
  void TearDown() override { CloseEndgameDb(db); }

  bool Open() {
    state.reopenRequested = true;
    return OpenEndgameDb(db, state, settings, 128, message);
  }

  testing::TempFolder folder;
  EngineSettings settings;
  EndgameDbOpenState state;
  EndgameDb db;
  std::string message;
};

TEST_F(EndgameDbOpen, OpensARecognisedDriverDatabaseWithItsLimits) {
  const struct {
    int type, maxPieces, maxDbPieces;
    const char* name;
    int perSide, pieces;
  } cases[] = {
      {4, 8, 10, "Kingsrow", 4, 8},
      {9, 10, 6, "Kingsrow", 4, 6},
      {3, 8, 10, "Chinook", 5, 8},
      {2, 7, 10, "Cake", 5, 7},
  };
  for (const auto& c : cases) {
    WriteDriverFolder(folder.path(), c.type, c.maxPieces, true, false);
    settings.max_dbpieces = c.maxDbPieces;
    settings.dbmbytes = 64;
    EXPECT_TRUE(Open()) << c.name;
    EXPECT_TRUE(db.loaded);
    EXPECT_EQ(db.kind, kDbKindDriver);
    EXPECT_NE(db.driver, nullptr);
    EXPECT_EQ(db.maxPieces, c.pieces);
    EXPECT_EQ(db.maxWhite, c.perSide);
    EXPECT_EQ(db.maxBlack, c.perSide);
    EXPECT_EQ(message, "Wait for db init; " + std::string(c.name) + " db, " + std::to_string(c.pieces) +
                           " pieces, 64 mb cache, 128 mb hashtable ...");
    const DriverReport report = ReadDriverReport();
    EXPECT_EQ(report.openedPieces, c.pieces);
    EXPECT_EQ(report.openedCacheMegabytes, 64);
  }
  // Each reopen closed the previous driver database through its record.
  EXPECT_EQ(ReadDriverReport().closes, 3);
}

TEST_F(EndgameDbOpen, AnUnknownTypeCodeLeavesNoDatabaseAtOnce) {
  OpenDefaultEndgameDb(db, settings);  // built-in, since the folder holds no distance-to-win files
  ASSERT_TRUE(db.loaded);
  WriteDriverFolder(folder.path(), 7, 8, true, false);
  EXPECT_FALSE(Open());
  EXPECT_FALSE(db.loaded);
  EXPECT_EQ(message, "");
}

TEST_F(EndgameDbOpen, FallsBackToTheBuiltInDatabaseWhenTheDriverCannotOpen) {
  WriteDriverFolder(folder.path(), 4, 8, false, false);
  EXPECT_TRUE(Open());
  EXPECT_EQ(db.kind, kDbKindBuiltIn);
  EXPECT_TRUE(db.loaded);
  EXPECT_EQ(message, "Cannot open endgame db driver. Using the 4-piece database.");
}

TEST_F(EndgameDbOpen, AnUnrecognisedFolderLoadsTheBuiltInDatabase) {
  EXPECT_TRUE(Open());
  EXPECT_EQ(ReadDriverReport().identifies, 1);
  EXPECT_EQ(db.kind, kDbKindBuiltIn);
  EXPECT_EQ(message, "Initializing Tessel db...");
}

TEST_F(EndgameDbOpen, ReportsMissingFilesWhenNothingCanBeLoaded) {
  // A damaged "database.pcd" in the working folder stops the built-in database as well.
  testing::TempFolder work;
  std::ofstream(work.path() / "database.pcd") << std::string(64, '\0');
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(work.path());
  const bool opened = Open();
  std::filesystem::current_path(previous);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(db.loaded);
  EXPECT_EQ(message, "Cannot find endgame database files.");
}

TEST_F(EndgameDbOpen, AnEmptyPathLoadsTheBuiltInDatabaseWithoutAskingTheDriver) {
  settings.DBPath.clear();
  EXPECT_TRUE(Open());
  EXPECT_EQ(db.kind, kDbKindBuiltIn);
  EXPECT_EQ(ReadDriverReport().identifies, 0);
}

TEST_F(EndgameDbOpen, SwitchedOffClosesTheOpenDatabaseAndLeavesNone) {
  WriteDriverFolder(folder.path(), 4, 8, true, false);
  ASSERT_TRUE(Open());
  settings.enable_wld = 0;
  EXPECT_FALSE(Open());
  EXPECT_FALSE(db.loaded);
  EXPECT_EQ(ReadDriverReport().closes, 1);
  EndgameDb fresh;
  OpenDefaultEndgameDb(fresh, settings);
  EXPECT_FALSE(fresh.loaded);
}

TEST_F(EndgameDbOpen, OpensOnlyOnceUnlessAReopenIsRequested) {
  WriteDriverFolder(folder.path(), 4, 8, true, false);
  EXPECT_TRUE(OpenEndgameDb(db, state, settings, 128, message));
  void* const first = db.driver;
  EXPECT_TRUE(OpenEndgameDb(db, state, settings, 128, message));
  EXPECT_EQ(db.driver, first);
  EXPECT_EQ(ReadDriverReport().identifies, 1);
  state.reopenRequested = true;
  EXPECT_TRUE(OpenEndgameDb(db, state, settings, 128, message));
  EXPECT_FALSE(state.reopenRequested);
  EXPECT_EQ(ReadDriverReport().identifies, 2);
}

TEST_F(EndgameDbOpen, TheDriverIsLoadedOnlyByItsBareName) {
  WriteDriverFolder(folder.path(), 4, 8, true, false);
  for (const char* name : {"libkorvel-no-such-driver.so", "./libegdb.so", KORVEL_EGDB_FAKE_PATH}) {
    state.driverLibrary = name;
    EXPECT_TRUE(Open()) << name;
    EXPECT_EQ(db.kind, kDbKindBuiltIn) << name;
    EXPECT_EQ(message, "Initializing Tessel db...") << name;
  }
  EXPECT_EQ(ReadDriverReport().identifies, 0);
}

TEST_F(EndgameDbOpen, ProbesGoThroughTheDriverOnlyWithoutPendingCaptures) {
  WriteDriverFolder(folder.path(), 4, 8, true, true);
  ASSERT_TRUE(Open());
  const Board won = FromFen("B:WK10,K20:B1,K3.");  // Black to move loses
  DbProbe probe = ProbeEndgameDb(db, won, false, 0);
  EXPECT_EQ(probe.result, DbResult::WhiteWins);
  EXPECT_EQ(probe.score, -DbWinScore(won, kWhite));
  EXPECT_EQ(ReadDriverReport().lastConditional, 0);
  // Asked only from its cache, this driver does not know.
  EXPECT_EQ(ProbeEndgameDb(db, won, true, 0).result, DbResult::Unknown);
  EXPECT_EQ(ReadDriverReport().lastConditional, 1);
  EXPECT_EQ(LookupDriverDb(db, won, false), kEgdbLoss);
  const int asked = ReadDriverReport().lookups;

  // 15x6 is pending for White; 10x19 for Black; five pieces on one side exceed the limit.
  for (const char* fen :
       {"B:WK15:B10,K1.", "W:WK15:B10,K1.", "B:WK15,K28:B10,K3.", "B:WK1,K2,K3,K4,K5:BK32."})
    EXPECT_EQ(ProbeEndgameDb(db, FromFen(fen), false, 0).result, DbResult::Unknown) << fen;
  EXPECT_EQ(ReadDriverReport().lookups, asked);

  // A draw, and a position the driver cannot answer (three against two).
  EXPECT_EQ(ProbeEndgameDb(db, FromFen("W:WK1,K5:BK28,K32."), false, 0).result, DbResult::Draw);
  EXPECT_EQ(ProbeEndgameDb(db, FromFen("W:WK1,K5,K9:BK28,K32."), false, 0).result, DbResult::Unknown);
  EXPECT_EQ(ReadDriverReport().lookups, asked + 2);

  CloseEndgameDb(db);
  const DriverReport report = ReadDriverReport();
  EXPECT_EQ(report.closes, 1);
  EXPECT_EQ(report.wrongSlotCalls, 0);
  EXPECT_EQ(db.driver, nullptr);
  EXPECT_FALSE(db.loaded);
  EXPECT_EQ(ProbeEndgameDb(db, won, false, 0).result, DbResult::Unknown);
}

TEST(EndgameDbProbe, BuiltInAnswersWithinTwoPiecesPerSide) {
  EngineSettings settings;
  settings.DBPath = "";
  EndgameDb db;
  OpenDefaultEndgameDb(db, settings);
  ASSERT_TRUE(db.loaded);
  ASSERT_EQ(db.kind, kDbKindBuiltIn);
  const Board whiteToMoveLost = FromFen("W:W5:B1.");
  DbProbe probe = ProbeEndgameDb(db, whiteToMoveLost, false, 0);
  EXPECT_EQ(probe.result, DbResult::BlackWins);
  EXPECT_EQ(probe.score, DbWinScore(whiteToMoveLost, kBlack));
  EXPECT_LT(probe.score, -300);
  const Board blackToMove = FromFen("B:WK15:B10.");
  probe = ProbeEndgameDb(db, blackToMove, false, 0);
  EXPECT_EQ(probe.result, DbResult::BlackWins);
  EXPECT_EQ(probe.score, -DbWinScore(blackToMove, kBlack));
  EXPECT_EQ(ProbeEndgameDb(db, FromFen("W:WK1,K5:BK28,K32."), false, 0).score, 0);
  EXPECT_EQ(ProbeEndgameDb(db, FromFen("W:WK1,K5,K9:BK28,K32."), false, 0).result, DbResult::Unknown);
  CloseEndgameDb(db);
  EXPECT_EQ(ProbeEndgameDb(db, blackToMove, false, 0).result, DbResult::Unknown);
}

TEST(EndgameDbProbe, DistanceToWinGivesItsScoreFromTheSideToMove) {
  EngineSettings settings;
  settings.DBPath = testing::CompleteDtwFolder().string();
  EndgameDb db;
  OpenDefaultEndgameDb(db, settings);
  ASSERT_TRUE(db.loaded);
  EXPECT_EQ(db.kind, kDbKindDistanceToWin);
  const Board lost = FromFen("B:WK10,K20:B1,K3.");  // Black loses after 14 plies
  DbProbe probe = ProbeEndgameDb(db, lost, true, 5);
  EXPECT_EQ(probe.result, DbResult::WhiteWins);
  EXPECT_EQ(probe.score, -(2001 - 5 - 14));
  probe = ProbeEndgameDb(db, FromFen("W:WK15:B10."), false, 2);
  EXPECT_EQ(probe.result, DbResult::WhiteWins);
  EXPECT_EQ(probe.score, 2001 - 2 - 1);
  EXPECT_EQ(ProbeEndgameDb(db, FromFen("B:WK1,K5:BK28,K32."), false, 0).result, DbResult::Draw);
  // Four pieces on one side are beyond the files and not probed.
  EXPECT_EQ(ProbeEndgameDb(db, FromFen("W:WK1,K2,K3,K4:BK32."), false, 0).result, DbResult::Unknown);
  CloseEndgameDb(db);
  EXPECT_FALSE(db.loaded);
  EXPECT_EQ(DtwDbByte(lost), kDtwNoValue);
}

// A game is ended by the database only in a quiet position (a pending capture can turn the
// answer within one ply), and never by the distance-to-win files, whose wins are played out.
TEST(EndgameDbProbe, GameVerdictsNeedAQuietPositionAndAWinLossDrawDatabase) {
  EngineSettings settings;
  settings.DBPath = "";
  EndgameDb builtin;
  OpenDefaultEndgameDb(builtin, settings);
  ASSERT_EQ(builtin.kind, kDbKindBuiltIn);
  EXPECT_EQ(GameVerdict(builtin, FromFen("W:W5:B1.")), DbResult::BlackWins);
  EXPECT_EQ(GameVerdict(builtin, FromFen("W:WK1,K5:BK28,K32.")), DbResult::Draw);
  const Board capturePending = FromFen("B:WK15:B10.");  // 10x19 is there for Black
  EXPECT_EQ(ProbeEndgameDb(builtin, capturePending, false, 0).result, DbResult::BlackWins);
  EXPECT_EQ(GameVerdict(builtin, capturePending), DbResult::Unknown);
  EXPECT_EQ(GameVerdict(builtin, FromFen("W:WK1,K5,K9:BK28,K32.")), DbResult::Unknown);
  CloseEndgameDb(builtin);

  settings.DBPath = testing::CompleteDtwFolder().string();
  EndgameDb distances;
  OpenDefaultEndgameDb(distances, settings);
  ASSERT_EQ(distances.kind, kDbKindDistanceToWin);
  const Board lost = FromFen("B:WK10,K20:B1,K3.");
  EXPECT_EQ(ProbeEndgameDb(distances, lost, false, 0).result, DbResult::WhiteWins);
  EXPECT_EQ(GameVerdict(distances, lost), DbResult::Unknown);
  CloseEndgameDb(distances);
}

TEST(EndgameDbProbe, AFolderOfDistanceToWinFilesOpensThemWhenTheDriverDoesNotKnowIt) {
  EngineSettings settings;
  settings.DBPath = testing::CompleteDtwFolder().string();
  EndgameDbOpenState state;
  state.pauseMilliseconds = 0;
  EndgameDb db;
  std::string message;
  EXPECT_TRUE(OpenEndgameDb(db, state, settings, 128, message));
  EXPECT_EQ(db.kind, kDbKindDistanceToWin);
  EXPECT_EQ(message, "Initializing Tessel db...");
  CloseEndgameDb(db);
}

TEST(EndgameDbProbe, MissingDistanceToWinFilesFallBackToTheBuiltInDatabase) {
  EngineSettings settings;
  settings.DBPath = testing::FourPieceDtwFolder().string();
  EndgameDb db;
  OpenDefaultEndgameDb(db, settings);
  EXPECT_TRUE(db.loaded);
  EXPECT_EQ(db.kind, kDbKindBuiltIn);
  // The files that did read stay until the database is closed.
  const Board board = FromFen("B:WK10,K20:B1,K3.");
  EXPECT_EQ(DtwDbByte(board), 14);
  CloseEndgameDb(db);
  EXPECT_EQ(DtwDbByte(board), kDtwNoValue);
}

// A folder of the complete set as links, but with one file of its own, of `size` bytes.
std::filesystem::path CompleteSetWithOneFile(const std::filesystem::path& folder, int file,
                                             std::uintmax_t size) {
  std::filesystem::create_directories(folder);
  for (int f = 0; f < kDtwFileCount; ++f) {
    const std::filesystem::path target = folder / DtwFileName(f);
    if (f == file) {
      { std::ofstream create(target, std::ios::binary); }
      std::filesystem::resize_file(target, size);
    } else {
      std::filesystem::create_symlink(testing::CompleteDtwFolder() / DtwFileName(f), target);
    }
  }
  return folder;
}

// Files that are there but cannot all be used are named, with what is wrong with them, in place
// of falling back to the built-in database without a word; a folder holding none is no problem.
TEST(EndgameDbProbe, ADamagedOrIncompleteSetOfFilesIsNamedWhenTheBuiltInDatabaseTakesOver) {
  testing::TempFolder work;
  const int big = DtwFileOf({2, 1, 2, 1});  // db_06_(2K1C_2K1C), the largest
  ASSERT_EQ(DtwFileName(big), "db_06_(2K1C_2K1C)");
  const std::string cut = CompleteSetWithOneFile(work.path() / "cut", big, 1000).string();
  const std::string four = testing::FourPieceDtwFolder().string();
  const std::string shortByOne = (work.path() / "short").string();
  std::filesystem::copy(four, shortByOne);
  std::filesystem::resize_file(work.path() / "short" / DtwFileName(0), DtwFileSize(0) - 1);
  const struct {
    std::string folder;
    std::string problem;
  } cases[] = {
      {cut,
       cut +
           "/db_06_(2K1C_2K1C) is damaged: 1000 of its 124966800 bytes; rebuild with korvel-tool build-dtw " +
           cut},
      {shortByOne, shortByOne +
                       "/db_02_(1K0C_1K0C) is damaged: 991 of its 992 bytes, and 40 files are missing; "
                       "rebuild with korvel-tool build-dtw " +
                       shortByOne},
      {four, four +
                 " is incomplete: 40 of its 81 files are missing (db_05_(2K0C_3K0C) the first); rebuild with "
                 "korvel-tool build-dtw " +
                 four},
      {(work.path() / "none").string(), ""},
  };
  for (const auto& c : cases) {
    EngineSettings settings;
    settings.DBPath = c.folder;
    EndgameDb db;
    OpenDefaultEndgameDb(db, settings);
    EXPECT_TRUE(db.loaded) << c.folder;
    EXPECT_EQ(db.kind, kDbKindBuiltIn) << c.folder;
    EXPECT_EQ(db.unusedFile, c.problem);
    EXPECT_EQ(db.unusedFolder, c.problem.empty() ? "" : c.folder);
    CloseEndgameDb(db);
  }
  // The engine report says it, and how to make the files again.
  std::filesystem::create_directory_symlink(cut, work.path() / "db_dtw");
  const auto bench = testing::RunIn(work.path(), std::string(KORVEL_BIN) + " bench 1 1 1");
  EXPECT_NE(
      bench.output.find("Database : 4-piece Win/Loss/Draw (built in)\nDatabase not used : db_dtw/"
                        "db_06_(2K1C_2K1C) is damaged: 1000 of its 124966800 bytes; rebuild with korvel-tool "
                        "build-dtw db_dtw\n"),
      std::string::npos)
      << bench.output;
}

// The start-up default looks in the working folder's database path first, then in the files the
// user built into the data folder, then takes the built-in database; the record says which
// folder the distance-to-win files came from.
TEST(EndgameDbProbe, StartUpOpensTheUsersBuiltFilesAfterTheWorkingFolders) {
  testing::TempFolder dataHome;
  const std::filesystem::path userFiles = dataHome.path() / "korvel" / "db_dtw";
  const std::string oldDataHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
  const std::string complete = testing::CompleteDtwFolder().string();
  const std::string incomplete = testing::FourPieceDtwFolder().string();

  struct Case {
    const char* what;
    bool userFilesPresent;
    std::string workingPath;
    int kind;
    std::string folder;
  };
  const Case cases[] = {
      {"only the working folder's", false, complete, kDbKindDistanceToWin, complete},
      {"both: the working folder's first", true, complete, kDbKindDistanceToWin, complete},
      {"an incomplete working set: the user's", true, incomplete, kDbKindDistanceToWin, userFiles.string()},
      {"no working set: the user's", true, "no-such-folder", kDbKindDistanceToWin, userFiles.string()},
      {"neither: built in", false, "no-such-folder", kDbKindBuiltIn, ""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dataHome.path() / "korvel");
    if (c.userFilesPresent) {
      std::filesystem::create_directories(userFiles.parent_path());
      std::filesystem::create_directory_symlink(complete, userFiles);
    }
    EngineSettings settings;
    settings.DBPath = c.workingPath;
    EndgameDb db;
    OpenDefaultEndgameDb(db, settings);
    EXPECT_TRUE(db.loaded) << c.what;
    EXPECT_EQ(db.kind, c.kind) << c.what;
    if (c.kind == kDbKindDistanceToWin) {
      EXPECT_EQ(db.folder, c.folder) << c.what;
    }
    CloseEndgameDb(db);
  }
  if (oldDataHome.empty())
    unsetenv("XDG_DATA_HOME");
  else
    setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
}

TEST(DbWinScore, WeighsMaterialKingsAndAdvancement) {
  const struct {
    const char* fen;
    int white, black, other;
  } cases[] = {
      // Equal counts: each winner also gets the loser's advancement. A White king in the centre
      // (14), White man on 25 (one row from home), Black king in the double corner (1), Black man
      // on 12 (two rows): base 4.
      {"W:WK14,25:BK1,12.", 4 + 400 + 1 + 2 - 12, 4 - 400 - 2 - 1, 4},
      // Three against one: kings on the double corners 1 and 32, a man on 20 (three rows);
      // the Black man on 9 has come two rows. Base 25 * 2 + (315 - 80) * 2 = 520.
      {"B:WK1,K32,20:B9.", 520 + 400 + 3, 520 - 400 - 2 + 12, 520},
      // A White king on the rim (4) against a Black king in the centre (14): base -4 - 10.
      {"W:WK4:BK14.", -14 + 400, -14 - 400, -14},
  };
  for (const auto& c : cases) {
    const Board board = FromFen(c.fen);
    EXPECT_EQ(DbWinScore(board, kWhite), c.white) << c.fen;
    EXPECT_EQ(DbWinScore(board, kBlack), c.black) << c.fen;
    EXPECT_EQ(DbWinScore(board, 7), c.other) << c.fen;
  }
}

}  // namespace
}  // namespace korvel
