// The built-in database's index: slice layout, placement numbering and worked positions.
#include "endgame/builtin_index.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/fen.h"
#include "builtin_positions.h"
#include "endgame/builtin_db.h"
#include "support/board_fixtures.h"

namespace korvel {
namespace {

using testing::FromFen;

TEST(BuiltinIndex, SlicesFollowEachOtherWithTheirPlacementCounts) {
  const struct {
    std::uint32_t base, whitePairs, blackPairs;
    std::uint32_t white[2], black[2];
  } expected[] = {
      {0, 496, 496, {kWhiteKing, kWhiteKing}, {kBlackKing, kBlackKing}},
      {492'032, 868, 496, {kWhiteKing, kWhiteMan}, {kBlackKing, kBlackKing}},
      {1'353'088, 868, 868, {kWhiteKing, kWhiteMan}, {kBlackKing, kBlackMan}},
      {2'859'936, 378, 496, {kWhiteMan, kWhiteMan}, {kBlackKing, kBlackKing}},
      {3'234'912, 378, 868, {kWhiteMan, kWhiteMan}, {kBlackKing, kBlackMan}},
      {3'891'120, 378, 378, {kWhiteMan, kWhiteMan}, {kBlackMan, kBlackMan}},
  };
  for (int s = 0; s < kFourPieceSlices; ++s) {
    const SlicePairIndex& slice = FourPieceSlice(s);
    EXPECT_EQ(slice.base, expected[s].base) << s;
    EXPECT_EQ(slice.whitePairs, expected[s].whitePairs) << s;
    EXPECT_EQ(slice.blackPairs, expected[s].blackPairs) << s;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(slice.whiteTypes[i], expected[s].white[i]) << s;
      EXPECT_EQ(slice.blackTypes[i], expected[s].black[i]) << s;
    }
  }
  EXPECT_EQ(FourPieceSlice(5).base + 378u * 378u * 2u, kFourPieceEntries);
}

TEST(BuiltinIndex, PlacementsAreNumberedInSquareOrder) {
  const SlicePairIndex& kings = FourPieceSlice(0);       // both sides two kings
  const SlicePairIndex& kingAndMan = FourPieceSlice(2);  // both sides a king and a man
  const SlicePairIndex& men = FourPieceSlice(5);         // both sides two men
  const struct {
    const char* what;
    const std::uint32_t* table;
    int second, first;
    std::uint32_t number;
  } cases[] = {
      {"kings 0,1", kings.whiteIndex, 1, 0, 0},
      {"kings 1,0 (either order)", kings.whiteIndex, 0, 1, 0},
      {"kings 0,2", kings.whiteIndex, 2, 0, 1},
      {"kings 1,2", kings.whiteIndex, 2, 1, 31},
      {"kings 28,29", kings.blackIndex, 29, 28, 490},
      {"kings 30,31", kings.blackIndex, 31, 30, 495},
      {"diagonal", kings.whiteIndex, 5, 5, 0},
      {"White men start on bit 4", men.whiteIndex, 5, 4, 0},
      {"White men 4,31", men.whiteIndex, 31, 4, 26},
      {"White men 5,6", men.whiteIndex, 6, 5, 27},
      {"Black men 26,27", men.blackIndex, 27, 26, 377},
      {"White man on its crowning row", men.whiteIndex, 5, 3, 0},
      {"White king 0, man 4", kingAndMan.whiteIndex, 4, 0, 0},
      {"White king 0, man 31", kingAndMan.whiteIndex, 31, 0, 27},
      {"White king 1, man 4", kingAndMan.whiteIndex, 4, 1, 28},
      {"White king 4, man 5", kingAndMan.whiteIndex, 5, 4, 112},
      {"White king 5, man 4", kingAndMan.whiteIndex, 4, 5, 139},
      {"Black king 0, man 1", kingAndMan.blackIndex, 1, 0, 0},
      {"Black king 1, man 0", kingAndMan.blackIndex, 0, 1, 27},
      {"Black king 28, man 0", kingAndMan.blackIndex, 0, 28, 756},
      {"Black king 29, man 0", kingAndMan.blackIndex, 0, 29, 784},
  };
  for (const auto& c : cases) EXPECT_EQ(c.table[c.second * 32 + c.first], c.number) << c.what;
}

TEST(BuiltinIndex, WorkedPositionsGetTheirIndex) {
  const struct {
    const char* fen;
    int index;
    bool mirrored;
    int pieces;
  } cases[] = {
      // One piece each: class * 2048 + side * 1024 + B1 * 32 + W1.
      {"B:WK1:BK32.", 28 * 32 + 3, false, 2},
      {"W:W32:B1.", 3 * 2048 + 1024 + 3 * 32 + 28, false, 2},
      // Two White kings (the higher bit first) against a Black man.
      {"W:WK1,K2:B5.", 65'536 + 32'768 + 7 * 1'024 + 2 * 32 + 3, false, 3},
      // Black king and man against a White king: taken from the turned position.
      {"B:WK1:BK32,5.", 2 * 65'536 + 65'535 - (3 * 1'024 + 7 * 32 + 28), true, 3},
      // Two kings each: pairs (2,3) and (28,29) are numbers 61 and 490.
      {"B:WK1,K2:BK31,K32.", 2 * (490 * 496 + 61), false, 4},
      // Two White kings against a Black king and man: the turned White kings are Black's pair.
      {"W:WK1,K2:BK32,5.", 492'032 + 2 * (490 * 868 + 104), true, 4},
  };
  for (const auto& c : cases) {
    bool mirrored = !c.mirrored;
    int pieces = -1;
    EXPECT_EQ(BuiltinDbIndex(FromFen(c.fen), mirrored, pieces), c.index) << c.fen;
    EXPECT_EQ(mirrored, c.mirrored) << c.fen;
    EXPECT_EQ(pieces, c.pieces) << c.fen;
  }
}

TEST(BuiltinIndex, ASideWithoutPiecesGivesTheResultAndTooManyGiveNoTable) {
  bool mirrored = true;
  int pieces = 0;
  EXPECT_EQ(BuiltinDbIndex(FromFen("W:W:BK18."), mirrored, pieces), kDbBlackWins);
  EXPECT_EQ(pieces, 1);
  EXPECT_FALSE(mirrored);
  EXPECT_EQ(BuiltinDbIndex(FromFen("B:WK5:B."), mirrored, pieces), kDbWhiteWins);
  EXPECT_EQ(pieces, 1);
  BuiltinDbIndex(FromFen("B:WK5:B1,2,3."), mirrored, pieces);
  EXPECT_EQ(pieces, 0);
}

// Distinct positions never share an entry, except that a mirrored position may share the entry
// of its own turned twin; every index lies inside its table.
TEST(BuiltinIndex, LegalPositionsOccupyDistinctEntriesInsideTheirTables) {
  const std::uint32_t entries[5] = {0, 0, kTwoPieceEntries, kThreePieceEntries, kFourPieceEntries};
  for (int total = 2; total <= 4; ++total) {
    std::vector<std::uint8_t> owner(entries[total], 0);  // bit 0: a direct position, bit 1: a mirrored one
    long long clashes = 0, outside = 0, wrongCount = 0;
    for (const bool visitMirrored : {false, true}) {
      testing::ForEachDbPosition(total, [&](const Board& board) {
        bool mirrored = false;
        int pieces = 0;
        const int index = BuiltinDbIndex(board, mirrored, pieces);
        if (mirrored != visitMirrored) return;
        if (pieces != total) ++wrongCount;
        if (index < 0 || static_cast<std::uint32_t>(index) >= entries[total]) {
          ++outside;
          return;
        }
        const std::uint8_t kind = mirrored ? 2 : 1;
        if (owner[index] & kind) ++clashes;
        if (mirrored && (owner[index] & 1)) {
          bool twinMirrored = true;
          if (BuiltinDbIndex(testing::Turned(board), twinMirrored, pieces) != index || twinMirrored)
            ++clashes;
        }
        owner[index] |= kind;
      });
    }
    EXPECT_EQ(wrongCount, 0) << total;
    EXPECT_EQ(outside, 0) << total;
    EXPECT_EQ(clashes, 0) << total;
  }
}

}  // namespace
}  // namespace korvel
