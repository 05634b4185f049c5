// The distance-to-win database in memory: loading its files, the score of a stored byte, and
// the probe's point of view.
#include "endgame/dtw_db.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "board/fen.h"
#include "support/dtw_test_files.h"
#include "endgame/dtw_tables.h"
#include "support/board_fixtures.h"

namespace korvel {
namespace {

using testing::FromFen;

TEST(DtwScore, CostsOnePointPerPlyOfDistance) {
  // Odd bytes are wins for the mover and score 2001 - ply - byte; even ones are losses and score
  // the negative. Byte 3 at ply 10 gives 2001 - 10 - 3 = 1988, byte 2 at ply 3 gives -(2001 - 3 -
  // 2) = -1996.
  const struct {
    int byte, ply, score;
  } cases[] = {
      {1, 0, 2000},   {2, 3, -1996},   {0, 0, -2001},    {3, 10, 1988},
      {253, 0, 1748}, {252, 1, -1748}, {kDtwDraw, 7, 0}, {kDtwNoValue, 0, kDtwNotFound},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DtwScoreForMover(c.byte, c.ply), c.score) << c.byte << " at ply " << c.ply;
}

TEST(DtwTables, ProbeAnswersFromWhitesPointOfView) {
  DtwTables tables;
  // The mover's material comes first in choosing a file, so this one holds king and man against
  // two kings. The same squares with White to move belong to its partner, which stays unloaded.
  ASSERT_TRUE(
      tables.LoadFile(testing::FourPieceDtwFolder().string(), DtwFileFor(FromFen("B:WK10,K20:B1,K3."))));
  const Board blackToMove = FromFen("B:WK10,K20:B1,K3.");  // Black loses after 14 plies
  ASSERT_EQ(tables.Byte(blackToMove), 14);
  EXPECT_EQ(tables.Probe(blackToMove, 0), 2001 - 14);
  EXPECT_EQ(tables.Probe(blackToMove, 5), 2001 - 5 - 14);
  // Positions of files not loaded, and positions no file holds, have no value.
  EXPECT_EQ(tables.Probe(FromFen("W:WK10,K20:B1,K3."), 0), kDtwNotFound);
  EXPECT_EQ(tables.Probe(FromFen("W:WK10,K20:B."), 0), kDtwNotFound);
  EXPECT_EQ(tables.Probe(FromFen("W:WK1,K2,K3,K4:BK32."), 0), kDtwNotFound);
}

TEST(DtwTables, AFileOneByteShortIsNotRead) {
  testing::TempFolder folder;
  const int file = DtwFileFor(FromFen("W:WK1:BK32."));
  const auto source = testing::FourPieceDtwFolder() / DtwFileName(file);
  const auto copy = folder.path() / DtwFileName(file);
  std::filesystem::copy_file(source, copy);
  DtwTables tables;
  EXPECT_TRUE(tables.LoadFile(folder.path().string(), file));
  std::filesystem::resize_file(copy, DtwFileSize(file) - 1);
  // The tables still hold this file from the good load, so the failed reload must also drop the
  // earlier data.
  EXPECT_FALSE(tables.LoadFile(folder.path().string(), file));
  EXPECT_FALSE(tables.Has(file));
  EXPECT_FALSE(tables.LoadFile(folder.path().string(), file + 1));  // absent
}

TEST(DtwDb, LoadFailsWithoutEveryFileButKeepsTheFilesItRead) {
  EndgameDb db;
  // The folder stops at four pieces while the set runs to six, so the load fails, yet the kind and
  // limits are filled in.
  EXPECT_FALSE(LoadDtwDb(db, testing::FourPieceDtwFolder().string()));
  EXPECT_FALSE(db.loaded);
  EXPECT_EQ(db.kind, kDbKindDistanceToWin);
  EXPECT_EQ(db.maxPieces, 6);
  EXPECT_EQ(db.maxWhite, 3);
  EXPECT_EQ(db.maxBlack, 3);
  const Board board = FromFen("B:WK10,K20:B1,K3.");
  EXPECT_EQ(DtwDbByte(board), 14);
  EXPECT_EQ(ProbeDtwDb(board, 0), 1987);
  // The tables live outside db as shared state and would otherwise stay loaded for later tests in
  // the process.
  ReleaseDtwDb();
  EXPECT_EQ(DtwDbByte(board), kDtwNoValue);
  EXPECT_EQ(ProbeDtwDb(board, 0), kDtwNotFound);
}

}  // namespace
}  // namespace korvel
