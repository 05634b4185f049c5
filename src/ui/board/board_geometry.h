#pragma once
// Where the board sits in the window and which cell a pixel belongs to. Plain arithmetic, so the
// tests can call it without a window.
//
// Cells are numbered 0 to 63 row by row from the top left of the unflipped board; only the 32
// dark cells (row + column odd) carry a square. Black (Red) starts at the bottom.
#include <cstdint>

namespace korvel {

constexpr int kNoCell = 255;
constexpr int kLightCell = 33;  // BitOfCell for a cell without a square
constexpr int kMinSquareSize = 24;

struct BoardGeometry {
  int columns = 8, rows = 8;
  int squareSize = 64;
  int boardLeft = 44, boardTop = 20;
  bool flipped = false;
};

struct PixelPoint {
  int x, y;
};

// The board's part of the window layout: the square size from the smaller of the board area's
// sides less a 40-pixel margin (never below 24, so a tiny window cuts the board off rather than
// shrinking it to nothing), the board centred across and, where it fits, down.
void LayOutBoard(BoardGeometry& geometry, int clientWidth, int boardHeight);

// The cell under a pixel, or kNoCell outside the board.
int HitTest(const BoardGeometry& geometry, int x, int y);

// The pixel at the centre of a cell as drawn (mirrored when flipped).
PixelPoint CellCentre(const BoardGeometry& geometry, int cell);

// The top-left pixel of a cell as drawn, relative to the board's corner.
PixelPoint CellCorner(const BoardGeometry& geometry, int cell);

// The board bit index (squares.h) of a cell, or kLightCell; and back.
int BitOfCell(int cell);
int CellOfBit(int bit);

constexpr bool IsDarkCell(int cell) { return ((cell / 8 + cell % 8) & 1) != 0; }

}  // namespace korvel
