// The distance-to-win file set and its position index: sizes, the worked numbers, bijection
// onto 0..size-1, colour reversal and the partner layouts.
#include "endgame/dtw_index.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "board/fen.h"
#include "endgame/dtw_count.h"
#include "endgame/dtw_files.h"
#include "endgame/dtw_layout.h"
#include "support/board_fixtures.h"

namespace korvel {
namespace {

// Searches by name because file numbers depend on the load order. A misspelt name gives
// kNoDtwFile.
int FileNamed(const std::string& name) {
  for (int file = 0; file < kDtwFileCount; ++file)
    if (DtwFileName(file) == name) return file;
  return kNoDtwFile;
}

using testing::FromFen;

// A size is the number of ways to place the material without overlap. Two lone kings give 32 * 31
// = 992. A king and a man give 28 * 31 = 868, as a man has 28 squares. Two opposing men give 28 *
// 28 - 24 = 760, the 24 being the squares open to both, where they would collide.
TEST(DtwFiles, EveryFileHasTheSizeOfItsMaterial) {
  // One row per pair of materials: the file and its partner (roles exchanged) share the size.
  const struct {
    const char* name;
    const char* partner;
    std::uint32_t size;
  } rows[] = {
      {"db_02_(1K0C_1K0C)", "db_02_(1K0C_1K0C)", 992},
      {"db_02_(1K0C_0K1C)", "db_02_(0K1C_1K0C)", 868},
      {"db_02_(0K1C_0K1C)", "db_02_(0K1C_0K1C)", 760},
      {"db_03_(2K0C_1K0C)", "db_03_(1K0C_2K0C)", 14880},
      {"db_03_(1K1C_1K0C)", "db_03_(1K0C_1K1C)", 26040},
      {"db_03_(0K2C_1K0C)", "db_03_(1K0C_0K2C)", 11340},
      {"db_03_(2K0C_0K1C)", "db_03_(0K1C_2K0C)", 13020},
      {"db_03_(1K1C_0K1C)", "db_03_(0K1C_1K1C)", 22800},
      {"db_03_(0K2C_0K1C)", "db_03_(0K1C_0K2C)", 9936},
      {"db_04_(2K0C_2K0C)", "db_04_(2K0C_2K0C)", 215760},
      {"db_04_(2K0C_1K1C)", "db_04_(1K1C_2K0C)", 377580},
      {"db_04_(1K1C_1K1C)", "db_04_(1K1C_1K1C)", 661200},
      {"db_04_(2K0C_0K2C)", "db_04_(0K2C_2K0C)", 164430},
      {"db_04_(0K2C_1K1C)", "db_04_(1K1C_0K2C)", 288144},
      {"db_04_(0K2C_0K2C)", "db_04_(0K2C_0K2C)", 125664},
      {"db_04_(3K0C_1K0C)", "db_04_(1K0C_3K0C)", 143840},
      {"db_04_(2K1C_1K0C)", "db_04_(1K0C_2K1C)", 377580},
      {"db_04_(1K2C_1K0C)", "db_04_(1K0C_1K2C)", 328860},
      {"db_04_(0K3C_1K0C)", "db_04_(1K0C_0K3C)", 95004},
      {"db_04_(3K0C_0K1C)", "db_04_(0K1C_3K0C)", 125860},
      {"db_04_(2K1C_0K1C)", "db_04_(0K1C_2K1C)", 330600},
      {"db_04_(1K2C_0K1C)", "db_04_(0K1C_1K2C)", 288144},
      {"db_04_(0K3C_0K1C)", "db_04_(0K1C_0K3C)", 83304},
      {"db_05_(3K0C_2K0C)", "db_05_(2K0C_3K0C)", 2013760},
      {"db_05_(3K0C_1K1C)", "db_05_(1K1C_3K0C)", 3524080},
      {"db_05_(3K0C_0K2C)", "db_05_(0K2C_3K0C)", 1534680},
      {"db_05_(2K1C_2K0C)", "db_05_(2K0C_2K1C)", 5286120},
      {"db_05_(2K1C_1K1C)", "db_05_(1K1C_2K1C)", 9256800},
      {"db_05_(2K1C_0K2C)", "db_05_(0K2C_2K1C)", 4034016},
      {"db_05_(1K2C_2K0C)", "db_05_(2K0C_1K2C)", 4604040},
      {"db_05_(1K2C_1K1C)", "db_05_(1K1C_1K2C)", 8068032},
      {"db_05_(1K2C_0K2C)", "db_05_(0K2C_1K2C)", 3518592},
      {"db_05_(0K3C_2K0C)", "db_05_(2K0C_0K3C)", 1330056},
      {"db_05_(0K3C_1K1C)", "db_05_(1K1C_0K3C)", 2332512},
      {"db_05_(0K3C_0K2C)", "db_05_(0K2C_0K3C)", 1018056},
      {"db_06_(3K0C_3K0C)", "db_06_(3K0C_3K0C)", 18123840},
      {"db_06_(3K0C_2K1C)", "db_06_(2K1C_3K0C)", 47575080},
      {"db_06_(3K0C_1K2C)", "db_06_(1K2C_3K0C)", 41436360},
      {"db_06_(3K0C_0K3C)", "db_06_(0K3C_3K0C)", 11970504},
      {"db_06_(2K1C_2K1C)", "db_06_(2K1C_2K1C)", 124966800},
      {"db_06_(1K2C_2K1C)", "db_06_(2K1C_1K2C)", 108918432},
      {"db_06_(0K3C_2K1C)", "db_06_(2K1C_0K3C)", 31488912},
      {"db_06_(1K2C_1K2C)", "db_06_(1K2C_1K2C)", 95001984},
      {"db_06_(0K3C_1K2C)", "db_06_(1K2C_0K3C)", 27487512},
      {"db_06_(0K3C_0K3C)", "db_06_(0K3C_0K3C)", 7959904},
  };
  std::map<int, int> seen;
  std::uint64_t total = 0;
  for (const auto& row : rows) {
    const int file = FileNamed(row.name);
    const int partner = FileNamed(row.partner);
    ASSERT_NE(file, kNoDtwFile) << row.name;
    ASSERT_NE(partner, kNoDtwFile) << row.partner;
    EXPECT_EQ(DtwPartnerFile(file), partner) << row.name;
    EXPECT_EQ(DtwFileSize(file), row.size) << row.name;
    EXPECT_EQ(DtwFileSize(partner), row.size) << row.partner;
    ++seen[file];
    total += row.size;
    // A file that is its own partner, such as two kings against two kings, must be counted once or
    // the total would be too large.
    if (partner != file) {
      ++seen[partner];
      total += row.size;
    }
  }
  // A side has one to three pieces, which makes 2 + 3 + 4 = 9 materials and 9 * 9 = 81 files. The
  // exact total also catches a row listed twice, which the number of distinct files would not
  // show.
  EXPECT_EQ(seen.size(), 81u);
  EXPECT_EQ(total, 883256452u);
}

TEST(DtwFiles, FilesAreNumberedInLoadOrderByPieceCount) {
  // Neighbouring files may have equal piece counts; the two ends below pin the range to 2 through
  // 6.
  for (int file = 1; file < kDtwFileCount; ++file) EXPECT_LE(DtwFilePieces(file - 1), DtwFilePieces(file));
  EXPECT_EQ(DtwFilePieces(0), 2);
  EXPECT_EQ(DtwFilePieces(kDtwFileCount - 1), 6);
}

TEST(DtwFiles, PositionsOutsideTheFilesHaveNoFile) {
  EXPECT_EQ(DtwFileFor(FromFen("W:WK1,6:B.")), kNoDtwFile);          // Black has no pieces
  EXPECT_EQ(DtwFileFor(FromFen("B:W:BK1.")), kNoDtwFile);            // White has none
  EXPECT_EQ(DtwFileFor(FromFen("W:W10,11,12,13:B1.")), kNoDtwFile);  // four on one side
  EXPECT_EQ(DtwFileFor(testing::PlacedBoard("W:W3:B10.")), kNoDtwFile);           // a White man on row 1
  EXPECT_EQ(DtwFileFor(testing::PlacedBoard("B:W10:B30.")), kNoDtwFile);          // a Black man on row 8
  // A position that does have a file: Black moves, so its three kings are named first although
  // White is listed first in the FEN.
  EXPECT_EQ(DtwFileFor(FromFen("B:WK1,22,23:BK30,K31,K32.")), FileNamed("db_06_(3K0C_1K2C)"));
}

// Checks the index against numbers that can be worked out by hand. The first two rows agree
// because a Black mover's board is turned by 33 - n: its king on 32 becomes 1 and White's on 1
// becomes 32, just as with White to move.
TEST(DtwIndex, ReproducesTheWorkedNumbers) {
  // In the row with W9 and B6, Black men on 1 to 4 leave all 28 squares to the White man, 4 * 28 =
  // 112 entries. A Black man on 5 leaves 27, and W9 is then fourth after 5, 7 and 8, so 112 + 27 +
  // 3 = 142. In the five-piece file a man on 29 to 32 takes 378 * 406 = 153468 entries, so 32
  // starts at 3 * 153468 = 460404 and 28 at 4 * 153468 = 613872.
  const struct {
    const char* fen;
    const char* file;
    std::uint32_t index;
  } cases[] = {
      {"W:WK1:BK32.", "db_02_(1K0C_1K0C)", 30},
      {"B:WK1:BK32.", "db_02_(1K0C_1K0C)", 30},
      {"W:W5:B1.", "db_02_(0K1C_0K1C)", 0},
      {"W:W32:B28.", "db_02_(0K1C_0K1C)", 759},
      {"W:W9:B6.", "db_02_(0K1C_0K1C)", 112 + 1 * 27 + (9 - 5 - 1)},  // d = 6 < SM = 9
      {"W:W5,6:B1,2.", "db_04_(0K2C_0K2C)", 0},
      {"W:W31,32:B27,28.", "db_04_(0K2C_0K2C)", 125663},
      {"W:WK3,K4,29:B1,2.", "db_05_(2K1C_0K2C)", 0},
      {"W:WK3,K4,32:B1,2.", "db_05_(2K1C_0K2C)", 460404},
      {"W:WK3,K4,28:B1,2.", "db_05_(2K1C_0K2C)", 613872},
      {"W:WK3,K4,5:B1,2.", "db_05_(2K1C_0K2C)", 3891510},
  };
  for (const auto& c : cases) {
    const Board board = FromFen(c.fen);
    EXPECT_EQ(DtwFileName(DtwFileFor(board)), c.file) << c.fen;
    EXPECT_EQ(DtwIndex(board), c.index) << c.fen;
  }
}

// Every legal placement of a file's material, found without the index: each group on its own
// allowed squares, no two pieces on one square.
template <typename Visit>
void ForEachPlacement(int file, Visit visit) {
  const DtwMaterial m = DtwFileMaterial(file);
  const int pieces[4] = {m.movingKings, m.movingMen, m.otherKings, m.otherMen};
  // Same order as pieces and as the groups of DtwPlacement; the three must stay in step. Kings may
  // stand anywhere, men only on their group's mask.
  const std::uint32_t allowed[4] = {0xFFFFFFFFu, kMovingMenSquares, 0xFFFFFFFFu, kOtherMenSquares};
  // One object is changed in place during the whole walk, so a visitor that wants to keep a
  // placement must copy it.
  DtwPlacement placement;
  // A lambda cannot name itself, so it receives itself as the first argument. It places the pieces
  // of one group, then goes on to the next, with used carrying the squares taken by all groups so
  // far.
  auto place = [&](auto&& self, int group, int left, int from, std::uint32_t used) -> void {
    if (group == 4) {
      visit(placement);
      return;
    }
    if (left == 0) {
      // The next group starts again at square 0, since only pieces of the same group are
      // interchangeable. The test on group + 1 avoids reading past the end of pieces after the
      // last group.
      self(self, group + 1, group + 1 < 4 ? pieces[group + 1] : 0, 0, used);
      return;
    }
    for (int c = from; c < 32; ++c) {
      const std::uint32_t bit = 1u << c;
      if ((allowed[group] & bit) == 0 || (used & bit) != 0) continue;
      placement.groups[group] |= bit;
      // Going on from c + 1 places a group's pieces in rising order, so each set of squares turns
      // up once and not once per ordering.
      self(self, group, left - 1, c + 1, used | bit);
      // Takes the piece back before the next square is tried; used was passed by value and needs
      // no undoing.
      placement.groups[group] &= ~bit;
    }
  };
  place(place, 0, pieces[0], 0, 0);
}

// As many placements as entries, none out of range and none repeated: together these mean every
// index is hit exactly once. Six-piece files, with up to 124,966,800 entries, are sampled in a
// later test instead.
TEST(DtwIndex, IsABijectionOntoTheFileForUpToFivePieces) {
  for (int file = 0; file < kDtwFileCount; ++file) {
    if (DtwFilePieces(file) > 5) continue;
    const std::uint32_t size = DtwFileSize(file);
    std::vector<bool> seen(size, false);
    std::uint64_t placements = 0, outOfRange = 0, repeated = 0;
    ForEachPlacement(file, [&](const DtwPlacement& placement) {
      ++placements;
      const Board board = BoardFromPlacement(placement);
      const std::uint32_t index = DtwIndex(board);
      // The range check has to come first, because seen has exactly size elements.
      if (index >= size) {
        ++outOfRange;
      } else if (seen[index]) {
        ++repeated;
      } else {
        seen[index] = true;
      }
    });
    EXPECT_EQ(placements, size) << DtwFileName(file);
    EXPECT_EQ(outOfRange, 0u) << DtwFileName(file);
    EXPECT_EQ(repeated, 0u) << DtwFileName(file);
  }
}

bool SamePlacement(const DtwPlacement& a, const DtwPlacement& b) {
  for (int g = 0; g < 4; ++g)
    if (a.groups[g] != b.groups[g]) return false;
  return true;
}

TEST(DtwIndex, PlacementAtInvertsTheIndexForUpToFourPieces) {
  for (int file = 0; file < kDtwFileCount; ++file) {
    if (DtwFilePieces(file) > 4) continue;
    std::uint64_t wrong = 0;
    for (std::uint32_t index = 0; index < DtwFileSize(file); ++index) {
      DtwPlacement placement;
      ASSERT_TRUE(DtwPlacementAt(file, index, placement));
      const Board board = BoardFromPlacement(placement);
      if (DtwFileFor(board) != file || DtwIndex(board) != index) ++wrong;
    }
    EXPECT_EQ(wrong, 0u) << DtwFileName(file);
    DtwPlacement unused;
    // The first index past the end must be refused, not wrapped or clamped.
    EXPECT_FALSE(DtwPlacementAt(file, DtwFileSize(file), unused));
  }
}

// A random legal placement of a file's material.
DtwPlacement RandomPlacement(int file, std::mt19937& random) {
  const DtwMaterial m = DtwFileMaterial(file);
  const int pieces[4] = {m.movingKings, m.movingMen, m.otherKings, m.otherMen};
  const std::uint32_t allowed[4] = {0xFFFFFFFFu, kMovingMenSquares, 0xFFFFFFFFu, kOtherMenSquares};
  DtwPlacement placement;
  std::uint32_t used = 0;
  for (int g = 0; g < 4; ++g)
    for (int i = 0; i < pieces[g];) {
      // Draws again until the square is allowed and free; i advances only when a piece is placed.
      // With at most six pieces and 28 or more allowed squares, a free one always remains.
      const std::uint32_t bit = 1u << (random() % 32);
      if ((allowed[g] & bit) == 0 || (used & bit) != 0) continue;
      placement.groups[g] |= bit;
      used |= bit;
      ++i;
    }
  return placement;
}

TEST(DtwIndex, SixPieceFilesRoundTripOnARandomSample) {
  // A fixed seed draws the same sample on each run, so a failure can be repeated.
  std::mt19937 random(20240611);
  for (int file = 0; file < kDtwFileCount; ++file) {
    if (DtwFilePieces(file) != 6) continue;
    const std::uint32_t size = DtwFileSize(file);
    std::uint64_t wrong = 0;
    for (int trial = 0; trial < 20000; ++trial) {
      const DtwPlacement placement = RandomPlacement(file, random);
      const std::uint32_t index = DtwIndex(BoardFromPlacement(placement));
      DtwPlacement back;
      // Checks placement to index and back; the second half of the loop goes from index to
      // placement and back. The range test short-circuits, so DtwPlacementAt is not asked about an
      // index beyond the file.
      if (index >= size || !DtwPlacementAt(file, index, back) || !SamePlacement(back, placement)) ++wrong;
      const std::uint32_t randomIndex = static_cast<std::uint32_t>(random() % size);
      DtwPlacement at;
      if (!DtwPlacementAt(file, randomIndex, at) || DtwIndex(BoardFromPlacement(at)) != randomIndex) ++wrong;
    }
    EXPECT_EQ(wrong, 0u) << DtwFileName(file);
    // Random draws would seldom hit the two ends of a file, so they are checked directly.
    DtwPlacement first, last;
    ASSERT_TRUE(DtwPlacementAt(file, 0, first));
    ASSERT_TRUE(DtwPlacementAt(file, size - 1, last));
    EXPECT_EQ(DtwIndex(BoardFromPlacement(first)), 0u);
    EXPECT_EQ(DtwIndex(BoardFromPlacement(last)), size - 1);
  }
}

// The same position with the colours exchanged, the board turned (n becomes 33 - n) and the
// other side to move.
Board ColourReversed(const Board& board) {
  Board twin{};
  for (int b = 0; b < 32; ++b) {
    const int turned = BitOfSquare(33 - SquareOfBit(b));
    for (int side = 0; side < 2; ++side)
      if (board.pieces[side] & (1u << b)) twin.pieces[side ^ 1] |= 1u << turned;
    // Kings of both colours share one set, so they are turned but not exchanged.
    if (board.kings & (1u << b)) twin.kings |= 1u << turned;
  }
  twin.sideToMove = board.sideToMove ^ 1;
  RecomputeDerived(twin);
  return twin;
}

TEST(DtwIndex, ColourReversedTwinSharesFileAndIndex) {
  std::mt19937 random(7);
  for (int file = 0; file < kDtwFileCount; ++file) {
    for (int trial = 0; trial < 200; ++trial) {
      const Board board = BoardFromPlacement(RandomPlacement(file, random));
      const Board twin = ColourReversed(board);
      // BoardFromPlacement puts White to move, so the twin must have Black to move; otherwise the
      // comparison would not exercise the turned board.
      ASSERT_EQ(twin.sideToMove, kBlack);
      EXPECT_EQ(DtwFileFor(twin), file);
      EXPECT_EQ(DtwIndex(twin), DtwIndex(board)) << WriteFen(board) << " / " << WriteFen(twin);
    }
  }
}

TEST(DtwIndex, PartnerFilesUseTheMirroredLayout) {
  // The partner of "db_04_(0K2C_1K1C)" (OM N, SM N, OK F) is numbered SM F, OM F, SK N.
  const int file = FileNamed("db_04_(1K1C_0K2C)");
  // Written out by hand from the partner's layout: the groups keep their order, moving and other
  // sides change places, and N and F are swapped.
  DtwLayout expected;
  expected.groupCount = 3;
  expected.groups[0] = {kMovingMen, DtwOrientation::kF, DtwOrientation::kF};
  expected.groups[1] = {kOtherMen, DtwOrientation::kF, DtwOrientation::kF};
  expected.groups[2] = {kMovingKings, DtwOrientation::kN, DtwOrientation::kN};
  std::vector<DtwPlacement> placements;
  ForEachPlacement(file, [&](const DtwPlacement& placement) { placements.push_back(placement); });
  // The result runs parallel to placements, so entry i can be compared with the normal index of
  // placement i.
  const std::vector<std::uint32_t> mirrored = DtwIndicesInLayout(file, expected, placements);
  ASSERT_EQ(mirrored.size(), std::size_t{DtwFileSize(file)});
  std::uint64_t differing = 0;
  for (std::size_t i = 0; i < placements.size(); ++i)
    if (DtwIndex(BoardFromPlacement(placements[i])) != mirrored[i]) ++differing;
  EXPECT_EQ(differing, 0u);

  // The mirrored man of "db_05_(0K2C_2K1C)" is ordered 4, 3, 2, 1 and then 5, 6, ..., 28.
  const int five = FileNamed("db_05_(0K2C_2K1C)");
  std::vector<int> order;
  // Samples both runs and the step between them, from 1 to 5. Canonical 4, 3, 2, 1 are real
  // squares 29 to 32, and 5 to 28 are real squares 28 down to 5. Kings and Black men stay put, so
  // only the White man moves the index.
  for (int square : {4, 3, 2, 1, 5, 6, 27, 28}) {
    // Black to move: the board is turned, so the White man of canonical square n stands on 33 - n.
    const Board board = FromFen(("B:WK16,K17," + std::to_string(33 - square) + ":B10,11.").c_str());
    // Indices from different files could not be compared, so each board must belong to this one.
    ASSERT_EQ(DtwFileFor(board), five);
    order.push_back(static_cast<int>(DtwIndex(board)));
  }
  for (std::size_t i = 1; i < order.size(); ++i) EXPECT_LT(order[i - 1], order[i]) << i;
}

}  // namespace
}  // namespace korvel
