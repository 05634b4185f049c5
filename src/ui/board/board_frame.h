#pragma once
// One frame of the board: squares, pieces, cell frames, the analysis arrow, a piece held by the
// mouse or in flight, and the result banner, composed off-screen so the window never shows a
// half-drawn board. Composed on the GUI thread only.
#include <QImage>
#include <QString>
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "ui/board/analysis_arrow.h"
#include "ui/board/board_geometry.h"
#include "ui/board/board_images.h"

class QPainter;

namespace korvel {

struct FrameRequest {
  Board board{};
  BoardGeometry geometry;
  int heldCell = kNoCell;    // the cell whose piece is in the mouse or in flight
  int heldX = 0, heldY = 0;  // its centre, window pixels
  int selectedCell = kNoCell;
  int hintCell = kNoCell;
  int dropTarget = kNoCell;
  bool dragging = false;
  std::vector<int> dragPath;  // landing cells passed over while dragging
  Move arrowMove = kNoMove;
  // The move that led to the position: its from and to cells are tinted.
  int lastFromCell = kNoCell, lastToCell = kNoCell;
  std::vector<int> targetCells;  // where the selected piece can land next: a dot on each
  bool squareNumbers = false;    // the PDN number in a corner of every dark square
  int bannerWinner = 2;  // 0 Red, 1 White, 2 none, 3 a draw
  double bannerSeconds = 0;
  QString bannerText;  // what the banner says when not just who won ("White wins on time")
  QString bannerReason;  // how the game ended, under the winner; empty for none
};

// The arrow's picture, kept while the move and the board's place stay the same.
class ArrowCache {
 public:
  const ArrowPicture& For(Move move, const BoardGeometry& geometry);

 private:
  ArrowPicture picture_;
  Move move_ = kNoMove;
  BoardGeometry geometry_{};
  bool valid_ = false;
};

// The landing cells of a move, in order (the first landing square, then each further one of a
// multiple jump).
std::vector<int> MoveLandingCells(Move move);

// Outlines a cell: weight x max(1, size / 64) one-pixel frames, each inside the previous one.
// (dx, dy) is subtracted from the window position, so a frame lands on the board picture.
void FrameCell(QPainter& painter, const BoardGeometry& geometry, int cell, QColor colour, int weight, int dx,
               int dy);

// The marks' colours, for the tests that look for them.
constexpr QRgb kLastMoveTint = 0x5AFFC828;  // amber, alpha 90
constexpr QRgb kTargetDot = 0xC8F0F0F0;     // light grey, alpha 200

// Composes the frame, 8 x squareSize pixels a side.
QImage ComposeFrame(BoardImages& images, ArrowCache& arrow, const FrameRequest& request);

// The frame for a screen of `ratio` device pixels to a window pixel: composed in device pixels
// (whole ones a square, the nearest to squareSize x ratio), so that the pictures are rendered at
// the size they are shown and stay sharp, and marked with its pixel ratio, so that it still
// covers 8 x squareSize window pixels. At a ratio of 1 it is ComposeFrame's.
QImage ComposeFrameForScreen(BoardImages& images, ArrowCache& arrow, FrameRequest request, double ratio);

}  // namespace korvel
