#include "ui/board/drag_track.h"

#include <gtest/gtest.h>

#include "board/board.h"
#include "ui/board/board_geometry.h"

namespace korvel {
namespace {

// A board from cells (row, column from the top left of the unflipped board), Black to move.
Board BoardOf(std::initializer_list<int> black, std::initializer_list<int> white) {
  Board board{};
  for (const int cell : black) board.pieces[kBlack] |= 1u << BitOfCell(cell);
  for (const int cell : white) board.pieces[kWhite] |= 1u << BitOfCell(cell);
  board.sideToMove = kBlack;
  RecomputeDerived(board);
  return board;
}

constexpr int Cell(int row, int column) { return 8 * row + column; }

struct DragFixture : ::testing::Test {
  BoardGeometry geometry;  // 64-pixel squares at (44, 20)
  DragTrack track;
  PixelPoint Centre(int cell) const { return CellCentre(geometry, cell); }
  // Moves the piece in straight pieces through the given cells' centres; the last answer.
  int DragThrough(const Board& board, std::initializer_list<int> cells) {
    int target = kNoCell;
    for (const int cell : cells) target = track.Follow(Centre(cell), board, geometry);
    return target;
  }
};

// A Red man at (6, 3) with two ways to take two White men and land on (2, 3): over (5, 2) and
// (3, 2) by (4, 1), or over (5, 4) and (3, 4) by (4, 5).
const int kSource = Cell(6, 3), kLeftLanding = Cell(4, 1), kRightLanding = Cell(4, 5), kEnd = Cell(2, 3);

TEST_F(DragFixture, ListsTheLandingCellsOfEachMoveFromTheSource) {
  const Board twoRoutes = BoardOf({kSource}, {Cell(5, 2), Cell(3, 2), Cell(5, 4), Cell(3, 4)});
  const auto paths = MovePathsFrom(twoRoutes, kSource);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].back(), kEnd);
  EXPECT_EQ(paths[1].back(), kEnd);
  EXPECT_NE(paths[0][0], paths[1][0]);
}

TEST_F(DragFixture, StraightOntoTheEndOfAUniqueRouteDropsWithTheWholeRoute) {
  const Board oneRoute = BoardOf({kSource}, {Cell(5, 2), Cell(3, 2)});
  track.Begin(kSource, Centre(kSource));
  // Straight up the column: never over (4, 1).
  EXPECT_EQ(DragThrough(oneRoute, {kEnd}), kEnd);
  EXPECT_EQ(track.dropPath, (std::vector<int>{kLeftLanding, kEnd}));
  EXPECT_EQ(track.ambiguousCell, kNoCell);
}

TEST_F(DragFixture, TwoRoutesToOneSquareStayAmbiguousUntilTheMiddleSquareIsPassed) {
  const Board twoRoutes = BoardOf({kSource}, {Cell(5, 2), Cell(3, 2), Cell(5, 4), Cell(3, 4)});
  track.Begin(kSource, Centre(kSource));
  EXPECT_EQ(DragThrough(twoRoutes, {kEnd}), kNoCell);
  EXPECT_EQ(track.ambiguousCell, kEnd);
  EXPECT_TRUE(track.dropPath.empty());

  // Over the right-hand landing square first: the route is settled.
  track.Begin(kSource, Centre(kSource));
  EXPECT_EQ(DragThrough(twoRoutes, {kRightLanding}), kRightLanding);
  EXPECT_EQ(track.pathLength, 2);
  EXPECT_EQ(track.path[1], kRightLanding);
  EXPECT_EQ(DragThrough(twoRoutes, {kEnd}), kEnd);
  EXPECT_EQ(track.dropPath, (std::vector<int>{kRightLanding, kEnd}));
  EXPECT_EQ(track.ambiguousCell, kNoCell);
}

TEST_F(DragFixture, BackOnItsOwnSquareThePathIsTheSourceAlone) {
  const Board twoRoutes = BoardOf({kSource}, {Cell(5, 2), Cell(3, 2), Cell(5, 4), Cell(3, 4)});
  track.Begin(kSource, Centre(kSource));
  DragThrough(twoRoutes, {kLeftLanding});
  ASSERT_EQ(track.pathLength, 2);
  EXPECT_EQ(DragThrough(twoRoutes, {kSource}), kNoCell);
  EXPECT_EQ(track.pathLength, 1);
}

TEST_F(DragFixture, APieceNearItsSourceOrOffTheBoardHasNoTarget) {
  const Board start = BoardOf({Cell(5, 2)}, {Cell(0, 1)});
  track.Begin(Cell(5, 2), Centre(Cell(5, 2)));
  PixelPoint nudge = Centre(Cell(5, 2));
  nudge.x += 5;
  EXPECT_EQ(track.Follow(nudge, start, geometry), kNoCell);
  // Over a landing square of a plain move: that is the target.
  EXPECT_EQ(DragThrough(start, {Cell(4, 1)}), Cell(4, 1));
  EXPECT_EQ(track.dropPath, std::vector<int>{Cell(4, 1)});
  // Far outside the board.
  EXPECT_EQ(track.Follow({2000, 2000}, start, geometry), kNoCell);
}

}  // namespace
}  // namespace korvel
