// The distance-to-win generator: the files it writes have their sizes, every stored value
// follows from the values after each move, win/loss/draw agrees with the built-in database, and
// an interrupted build resumes by rebuilding only what is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "support/dtw_test_files.h"
#include "endgame/builtin_db.h"
#include "endgame/dtw_index.h"
#include "endgame/dtw_solver.h"
#include "endgame/dtw_tables.h"
#include "support/process.h"

namespace korvel {
namespace {

using testing::FourPieceDtwFolder;

DtwTables LoadUpTo(const std::filesystem::path& folder, int pieces) {
  DtwTables tables;
  for (int file = 0; file < kDtwFileCount; ++file)
    if (DtwFilePieces(file) <= pieces) {
      EXPECT_TRUE(tables.LoadFile(folder.string(), file)) << DtwFileName(file);
    }
  return tables;
}

TEST(DtwGenerator, WritesEveryFileUpToTheAskedPiecesWithItsSize) {
  const auto& folder = FourPieceDtwFolder();
  for (int file = 0; file < kDtwFileCount; ++file) {
    const auto path = folder / DtwFileName(file);
    if (DtwFilePieces(file) <= 4) {
      ASSERT_TRUE(std::filesystem::exists(path)) << path;
      EXPECT_EQ(std::filesystem::file_size(path), DtwFileSize(file)) << path;
    } else {
      EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(entry.path().extension(), "") << "left behind: " << entry.path();
}

// The value a position must have given the stored values after each of its moves: no move
// loses at once; a move to a lost position wins one ply after that loss (the quickest such);
// otherwise a drawn move draws; otherwise the position is lost one ply after the longest win.
int ValueFromReplies(const DtwTables& tables, const Board& board) {
  MoveList list;
  GenerateMoves(board, list);
  if (list.count == 0) return 0;
  int quickestLoss = 1000, longestWin = -1;
  bool draw = false;
  for (int m = 0; m < list.count; ++m) {
    Board child = board;
    ApplyMove(child, list.moves[m]);
    const int v = DtwFileFor(child) == kNoDtwFile ? 0 : tables.Byte(child);  // no pieces left: lost
    if (v == kDtwNoValue) return -1;
    if (v == kDtwDraw) {
      draw = true;
    } else if (v & 1) {
      longestWin = std::max(longestWin, v);
    } else {
      quickestLoss = std::min(quickestLoss, v);
    }
  }
  if (quickestLoss != 1000) return quickestLoss + 1;
  return draw ? kDtwDraw : longestWin + 1;
}

TEST(DtwGenerator, EveryStoredDistanceIsTheBestReplyPlusOne) {
  const DtwTables tables = LoadUpTo(FourPieceDtwFolder(), 4);
  for (int file = 0; file < kDtwFileCount; ++file) {
    if (DtwFilePieces(file) > 4) continue;
    std::uint64_t wrong = 0;
    std::map<int, int> seen;
    for (std::uint32_t index = 0; index < DtwFileSize(file); ++index) {
      DtwPlacement placement;
      ASSERT_TRUE(DtwPlacementAt(file, index, placement));
      const Board board = BoardFromPlacement(placement);
      const int stored = tables.Data(file)[index];
      ++seen[stored == kDtwDraw ? 2 : stored & 1];
      if (stored == kDtwNoValue || ValueFromReplies(tables, board) != stored) {
        if (wrong++ < 3) ADD_FAILURE() << DtwFileName(file) << " " << WriteFen(board) << " stored " << stored;
      }
    }
    EXPECT_EQ(wrong, 0u) << DtwFileName(file);
  }
}

TEST(DtwGenerator, AgreesWithTheBuiltInDatabaseOnEveryPositionBothCover) {
  const DtwTables tables = LoadUpTo(FourPieceDtwFolder(), 4);
  EndgameDb builtin;
  LoadBuiltinDb(builtin);
  ASSERT_TRUE(builtin.loaded);
  std::uint64_t compared = 0, differing = 0;
  for (int file = 0; file < kDtwFileCount; ++file) {
    const DtwMaterial m = DtwFileMaterial(file);
    if (m.movingKings + m.movingMen > 2 || m.otherKings + m.otherMen > 2) continue;
    for (std::uint32_t index = 0; index < DtwFileSize(file); ++index) {
      DtwPlacement placement;
      DtwPlacementAt(file, index, placement);
      const Board board = BoardFromPlacement(placement);  // White to move
      const int v = tables.Data(file)[index];
      const int expected = v == kDtwDraw ? kDbDraw : ((v & 1) ? kDbWhiteWins : kDbBlackWins);
      ++compared;
      if (ProbeBuiltinDb(board) != expected) {
        if (differing++ < 3) ADD_FAILURE() << WriteFen(board) << " byte " << v;
      }
    }
  }
  ReleaseBuiltinDb();
  // Every 2- and 3-piece entry and the 2-against-2 4-piece files; each entry stands for a
  // position with White to move and its colour-reversed twin with Black to move.
  EXPECT_EQ(compared,
            3488u + 196032u + (215760u + 2 * 377580u + 661200u + 2 * 164430u + 2 * 288144u + 125664u));
  EXPECT_EQ(differing, 0u);
}

TEST(DtwGenerator, KnownPositionsHaveTheirDistances) {
  const DtwTables tables = LoadUpTo(FourPieceDtwFolder(), 4);
  const struct {
    const char* fen;
    int byte;
  } cases[] = {
      {"W:W5:B1.", 0},                   // the White man on 5 is blocked by the Black man on 1
      {"B:W32:B28.", 0},                 // the same turned, colours exchanged: Black blocked
      {"W:WK15:B10.", 1},                // 15x6 takes the last piece
      {"B:WK15:B10.", 1},                // 10x19 takes the last piece
      {"W:WK1,K5:BK28,K32.", kDtwDraw},  // two kings each, nothing to take
  };
  for (const auto& c : cases) {
    Board board;
    ASSERT_TRUE(ReadFen(c.fen, board));
    EXPECT_EQ(tables.Byte(board), c.byte) << c.fen;
  }
}

std::map<std::string, bool> BuildCollecting(const std::string& folder, int pieces, double& lastFraction) {
  std::map<std::string, bool> skipped;
  DtwBuildOptions options;
  options.folder = folder;
  options.maxPieces = pieces;
  std::string error;
  EXPECT_TRUE(BuildDtwDatabase(
      options,
      [&](const DtwBuildProgress& p) {
        EXPECT_EQ(skipped.count(p.name), 0u) << p.name << " reported twice";
        skipped[p.name] = p.skipped;
        lastFraction = p.fractionDone;
      },
      error))
      << error;
  return skipped;
}

TEST(DtwGenerator, ResumesByRebuildingOnlyMissingOrShortFiles) {
  testing::TempFolder folder;
  const std::string dir = folder.path().string();
  double fraction = 0;
  const auto first = BuildCollecting(dir, 3, fraction);
  EXPECT_EQ(first.size(), 16u);  // the 4 two-piece and 12 three-piece files
  EXPECT_DOUBLE_EQ(fraction, 1.0);
  for (const auto& [name, skipped] : first) EXPECT_FALSE(skipped) << name;

  const std::string original = testing::ReadWholeFile(folder.path() / "db_03_(1K1C_1K0C)");
  std::filesystem::resize_file(folder.path() / "db_03_(1K1C_1K0C)", original.size() - 1);
  std::filesystem::remove(folder.path() / "db_02_(0K1C_0K1C)");

  const auto second = BuildCollecting(dir, 3, fraction);
  EXPECT_EQ(second.size(), 16u);
  for (const auto& [name, skipped] : second) {
    // The damaged file's pair is rebuilt whole, partner included.
    const bool rebuilt =
        name == "db_03_(1K1C_1K0C)" || name == "db_03_(1K0C_1K1C)" || name == "db_02_(0K1C_0K1C)";
    EXPECT_EQ(skipped, !rebuilt) << name;
  }
  EXPECT_EQ(testing::ReadWholeFile(folder.path() / "db_03_(1K1C_1K0C)"), original);
  EXPECT_EQ(std::filesystem::file_size(folder.path() / "db_02_(0K1C_0K1C)"), 760u);
  // Three- and four-piece files agree with the ones built in one go.
  EXPECT_EQ(original, testing::ReadWholeFile(FourPieceDtwFolder() / "db_03_(1K1C_1K0C)"));
}

// A cancel keeps the files finished so far, complete, and leaves nothing else in the folder: no
// file of the pair being solved and no temporary file. A later build goes on from there.
TEST(DtwGenerator, ACancelKeepsOnlyFinishedFilesAndTheNextBuildGoesOn) {
  testing::TempFolder folder;
  std::atomic<bool> cancel{false};
  DtwBuildOptions options;
  options.folder = folder.path().string();
  options.maxPieces = 3;
  options.cancel = &cancel;
  int reported = 0;
  std::string error;
  EXPECT_FALSE(BuildDtwDatabase(
      options,
      [&](const DtwBuildProgress&) {
        if (++reported == 3) cancel.store(true);  // during the two-piece files
      },
      error));
  EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    ++files;
    const std::string name = entry.path().filename().string();
    int file = 0;
    while (file < kDtwFileCount && DtwFileName(file) != name) ++file;
    ASSERT_LT(file, kDtwFileCount) << "a stray file: " << name;
    EXPECT_EQ(entry.file_size(), DtwFileSize(file)) << name;
  }
  EXPECT_GE(files, 3);
  EXPECT_LT(files, 16);

  cancel.store(false);
  double fraction = 0;
  const auto rest = BuildCollecting(folder.path().string(), 3, fraction);
  int skipped = 0;
  for (const auto& [name, wasSkipped] : rest) skipped += wasSkipped ? 1 : 0;
  EXPECT_EQ(skipped, files);
  EXPECT_EQ(testing::ReadWholeFile(folder.path() / "db_03_(1K1C_1K0C)"),
            testing::ReadWholeFile(FourPieceDtwFolder() / "db_03_(1K1C_1K0C)"));
}

// The solver itself stops on the flag, so that a cancel does not wait for a large pair.
TEST(DtwGenerator, TheSolverStopsOnTheCancelFlag) {
  const std::atomic<bool> cancel{true};
  DtwFinishedFiles none{};
  DtwPairResult result;
  std::string error;
  int kingsOnly = 0;
  while (DtwFileName(kingsOnly) != "db_02_(1K0C_1K0C)") ++kingsOnly;
  EXPECT_FALSE(SolveDtwPair(kingsOnly, none, 1, result, error, &cancel));
  EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
  const std::atomic<bool> goOn{false};
  EXPECT_TRUE(SolveDtwPair(kingsOnly, none, 1, result, error, &goOn)) << error;
}

TEST(DtwGenerator, RefusesPieceCountsOutsideTwoToSix) {
  testing::TempFolder folder;
  for (int pieces : {1, 7}) {
    DtwBuildOptions options;
    options.folder = folder.path().string();
    options.maxPieces = pieces;
    std::string error;
    EXPECT_FALSE(BuildDtwDatabase(options, nullptr, error));
    EXPECT_NE(error, "");
  }
}

}  // namespace
}  // namespace korvel
