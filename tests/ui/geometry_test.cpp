#include <gtest/gtest.h>

#include "board/squares.h"
#include "ui/board/board_geometry.h"

namespace korvel {
namespace {

TEST(BoardLayout, SquareSizeAndCornerFollowTheClientArea) {
  struct Case {
    int width, boardHeight;
    int squareSize, left, top;
  };
  const Case cases[] = {
      {720, 552, 64, 104, 20},                             // the window as it opens
      {720, 528, 61, 116, 20},                             // a little lower: height decides
      {400, 700, 45, 20, 170},                             // narrow: width decides, the board centred down
      {1200, 1000, 120, 120, 20}, {232, 232, 24, 20, 20},  // exactly the smallest board
      {200, 150, 24, 4, 0},  // smaller still: never below 24, cut off at the top
      {100, 100, 24, -46, 0},     {272, 272, 29, 20, 20},  // 232 / 8 = 29
      {239, 239, 24, 23, 23},                              // (239 - 40) / 8 = 24, which the floor keeps
      {240, 240, 25, 20, 20},
  };
  for (const Case& c : cases) {
    BoardGeometry geometry;
    LayOutBoard(geometry, c.width, c.boardHeight);
    EXPECT_EQ(geometry.squareSize, c.squareSize) << c.width << "x" << c.boardHeight;
    EXPECT_EQ(geometry.boardLeft, c.left) << c.width << "x" << c.boardHeight;
    EXPECT_EQ(geometry.boardTop, c.top) << c.width << "x" << c.boardHeight;
  }
}

TEST(BoardLayout, HitTestAndCellCentreRoundTrip) {
  for (const bool flipped : {false, true}) {
    for (const int size : {24, 37, 64, 128}) {
      BoardGeometry geometry;
      geometry.squareSize = size;
      geometry.boardLeft = 13;
      geometry.boardTop = 7;
      geometry.flipped = flipped;
      for (int cell = 0; cell < 64; ++cell) {
        const PixelPoint centre = CellCentre(geometry, cell);
        EXPECT_EQ(HitTest(geometry, centre.x, centre.y), cell) << size << " " << flipped;
        // The cell's own corners belong to it, the next pixels out to its neighbours.
        const int left = centre.x - size / 2, top = centre.y - size / 2;
        EXPECT_EQ(HitTest(geometry, left, top), cell);
        EXPECT_EQ(HitTest(geometry, left + size - 1, top + size - 1), cell);
      }
      EXPECT_EQ(HitTest(geometry, 12, 100), kNoCell);
      EXPECT_EQ(HitTest(geometry, 13 + 8 * size, 100), kNoCell);
      EXPECT_EQ(HitTest(geometry, 100, 6), kNoCell);
      EXPECT_EQ(HitTest(geometry, 100, 7 + 8 * size), kNoCell);
    }
  }
}

TEST(BoardLayout, FlippedBoardPutsCell63TopLeft) {
  BoardGeometry geometry;
  geometry.flipped = true;
  EXPECT_EQ(HitTest(geometry, geometry.boardLeft + 1, geometry.boardTop + 1), 63);
  geometry.flipped = false;
  EXPECT_EQ(HitTest(geometry, geometry.boardLeft + 1, geometry.boardTop + 1), 0);
}

TEST(BoardLayout, DarkCellsCarryTheSquaresRowByRow) {
  // Square numbers of the dark cells from the top row down, left to right.
  const int expected[8][4] = {{32, 31, 30, 29}, {28, 27, 26, 25}, {24, 23, 22, 21}, {20, 19, 18, 17},
                              {16, 15, 14, 13}, {12, 11, 10, 9},  {8, 7, 6, 5},     {4, 3, 2, 1}};
  for (int row = 0; row < 8; ++row) {
    int found = 0;
    for (int column = 0; column < 8; ++column) {
      const int cell = 8 * row + column;
      const int bit = BitOfCell(cell);
      if ((row + column) % 2 == 0) {
        EXPECT_EQ(bit, kLightCell) << cell;
        continue;
      }
      ASSERT_LT(found, 4);
      EXPECT_EQ(SquareOfBit(bit), expected[row][found]) << cell;
      EXPECT_EQ(CellOfBit(bit), cell);
      ++found;
    }
    EXPECT_EQ(found, 4);
  }
}

}  // namespace
}  // namespace korvel
