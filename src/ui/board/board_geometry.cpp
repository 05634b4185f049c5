/*
 * Turns window pixels into board cells and back, and cells into board bits. LayOutBoard fills in
 * the square size and corner that HitTest and CellCentre then use, so it has to run again after a
 * size change. Flipping is applied at the pixel end alone: cell numbers and bits stay the same
 * whichever way the board is turned.
 */
#include "ui/board/board_geometry.h"

#include <algorithm>
#include <cmath>

namespace korvel {

void LayOutBoard(BoardGeometry& geometry, int clientWidth, int boardHeight) {
  const int cells = std::max(geometry.columns, geometry.rows);
  geometry.squareSize = (std::min(boardHeight, clientWidth) - 40) / cells;
  if (geometry.squareSize < kMinSquareSize + 1) geometry.squareSize = kMinSquareSize;
  // Only the top is held at 0: with 24-pixel squares in a 100 x 100 area the left edge is (100 -
  // 192) / 2 = -46 and the top 0.
  geometry.boardLeft = (clientWidth - geometry.columns * geometry.squareSize) / 2;
  geometry.boardTop = std::max(0, (boardHeight - geometry.rows * geometry.squareSize) / 2);
}

int HitTest(const BoardGeometry& geometry, int x, int y) {
  // Floating point, so pixels left of or above the board land on -1 rather than on column 0.
  int column =
      static_cast<int>(std::floor(static_cast<double>(x - geometry.boardLeft) / geometry.squareSize));
  int row = static_cast<int>(std::floor(static_cast<double>(y - geometry.boardTop) / geometry.squareSize));
  if (column < 0 || column >= geometry.columns || row < 0 || row >= geometry.rows) return kNoCell;
  // Drawn row 0, column 1 becomes row 7, column 6: cell 62.
  if (geometry.flipped) {
    column = geometry.columns - 1 - column;
    row = geometry.rows - 1 - row;
  }
  return geometry.columns * row + column;
}

PixelPoint CellCorner(const BoardGeometry& geometry, int cell) {
  int row = cell / geometry.columns, column = cell % geometry.columns;
  if (geometry.flipped) {
    column = geometry.columns - 1 - column;
    row = geometry.rows - 1 - row;
  }
  return {column * geometry.squareSize, row * geometry.squareSize};
}

PixelPoint CellCentre(const BoardGeometry& geometry, int cell) {
  const PixelPoint corner = CellCorner(geometry, cell);
  return {corner.x + geometry.boardLeft + geometry.squareSize / 2,
          corner.y + geometry.boardTop + geometry.squareSize / 2};
}

int BitOfCell(int cell) {
  if (cell < 0 || cell > 63 || !IsDarkCell(cell)) return kLightCell;
  // Row r from the top holds bits 4 (7 - r) to 4 (7 - r) + 3, left to right.
  return 4 * (7 - cell / 8) + (cell % 8) / 2;
}

// Wants a bit from 0 to 31. Bit 28 gives row 0, column 1, cell 1; bit 3 gives row 7, column 6,
// cell 62.
int CellOfBit(int bit) {
  const int row = 7 - bit / 4;
  const int column = 2 * (bit % 4) + ((row & 1) == 0 ? 1 : 0);
  return 8 * row + column;
}

}  // namespace korvel
