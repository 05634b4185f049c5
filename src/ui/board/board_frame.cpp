/*
 * Composes the whole board picture from a request: squares and pieces first, then numbers, marks,
 * arrow, held piece and banner, each over what came before. The frame's origin is the board's
 * corner, so positions given in window pixels have boardLeft and boardTop subtracted on the way
 * in. For scaled screens the request is first converted to device pixels and then goes through the
 * same composer. The arrow is kept between frames, because it is computed pixel by pixel.
 */
#include "ui/board/board_frame.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "board/squares.h"
#include "game_records/move_path.h"
#include "ui/board/result_banner.h"

namespace korvel {

// The starting cell is not part of the result, so the arrow's builder adds it in front. No move
// gives an empty list.
std::vector<int> MoveLandingCells(Move move) {
  std::vector<int> cells;
  if (move == kNoMove) return cells;
  const MovePath path = LandingPath(move);
  for (int i = 0; i < path.count; ++i) cells.push_back(CellOfBit(path.bits[i]));
  return cells;
}

// The reference is to the cache's own picture, which the next call with another move or geometry
// overwrites. No move is cached too, as an empty picture.
const ArrowPicture& ArrowCache::For(Move move, const BoardGeometry& geometry) {
  // The picture sits at window pixels, so the board's corner is part of what it was made for.
  const bool same = valid_ && move == move_ && geometry.squareSize == geometry_.squareSize &&
                    geometry.flipped == geometry_.flipped && geometry.boardLeft == geometry_.boardLeft &&
                    geometry.boardTop == geometry_.boardTop;
  if (!same) {
    std::vector<PixelPoint> points;
    if (move != kNoMove) {
      points.push_back(CellCentre(geometry, CellOfBit(MoveFrom(move))));
      for (const int cell : MoveLandingCells(move)) points.push_back(CellCentre(geometry, cell));
    }
    picture_ = BuildArrow(points, geometry.squareSize);
    move_ = move;
    geometry_ = geometry;
    valid_ = true;
  }
  return picture_;
}

// `dx` and `dy` are the window position of the painter's origin: the board's corner when drawing
// into a frame, 0 when drawing straight in window pixels. Cells off the board, kNoCell among them,
// draw nothing, so callers pass optional cells untested.
void FrameCell(QPainter& painter, const BoardGeometry& geometry, int cell, QColor colour, int weight, int dx,
               int dy) {
  if (cell == kNoCell || cell < 0 || cell > 63) return;
  const PixelPoint corner = CellCorner(geometry, cell);
  int left = corner.x + geometry.boardLeft - dx, top = corner.y + geometry.boardTop - dy;
  int right = left + geometry.squareSize, bottom = top + geometry.squareSize;  // exclusive
  // Lines thicken with the square in whole steps: weight 2 gives 2 lines at 100 pixels and 4 at
  // 130.
  const int lines = weight * std::max(1, geometry.squareSize / 64);
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Each pass draws a ring one pixel wide and then shrinks the box, so the frame grows inward and
  // never covers a neighbouring cell. The size tests end it when a tiny square is filled.
  for (int i = 0; i < lines && right - left > 0 && bottom - top > 0; ++i) {
    painter.fillRect(left, top, right - left, 1, colour);
    painter.fillRect(left, bottom - 1, right - left, 1, colour);
    painter.fillRect(left, top, 1, bottom - top, colour);
    painter.fillRect(right - 1, top, 1, bottom - top, colour);
    ++left, ++top, --right, --bottom;
  }
  painter.restore();
}

namespace {

// Small numbers in the top-left corner of each dark square, where a piece's round picture leaves
// the square free; light on a dark shadow so they read on the square and on a piece's rim. Text
// is slow to draw, so the numbers are drawn once per square size and side up into a transparent
// layer that each frame copies (frames are composed on the GUI thread alone).
void DrawSquareNumbers(QPainter& painter, const BoardGeometry& g) {
  static QImage layer;
  static int layerSize = 0;
  static bool layerFlipped = false;
  const int s = g.squareSize;
  if (layer.isNull() || layerSize != s || layerFlipped != g.flipped) {
    layer = QImage(8 * s, 8 * s, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // This painter ends with the block, so the layer is finished before it is copied below.
    QPainter text(&layer);
    QFont font = text.font();
    font.setPixelSize(std::max(8, s / 5));
    font.setBold(true);
    text.setFont(font);
    text.setRenderHint(QPainter::TextAntialiasing, true);
    const int inset = std::max(1, s / 24);
    for (int cell = 0; cell < 64; ++cell) {
      const int bit = BitOfCell(cell);
      if (bit == kLightCell) continue;
      const PixelPoint corner = CellCorner(g, cell);
      const QString number = QString::number(SquareOfBit(bit));
      const QRect box(corner.x + inset, corner.y + inset, s, s);
      text.setPen(QColor(0, 0, 0, 170));
      text.drawText(box.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, number);
      text.setPen(QColor(245, 245, 235));
      text.drawText(box, Qt::AlignLeft | Qt::AlignTop, number);
    }
    layerSize = s;
    layerFlipped = g.flipped;
  }
  painter.save();
  // The layer is transparent between the numbers; a mode that replaces pixels would wipe out the
  // board there.
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.drawImage(0, 0, layer);
  painter.restore();
}

}  // namespace

QImage ComposeFrame(BoardImages& images, ArrowCache& arrow, const FrameRequest& request) {
  const BoardGeometry& g = request.geometry;
  const int s = g.squareSize;
  QImage frame(8 * s, 8 * s, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::black);
  QPainter painter(&frame);
  const QColor tint = QColor::fromRgba(kLastMoveTint);
  for (int cell = 0; cell < 64; ++cell) {
    const PixelPoint corner = CellCorner(g, cell);
    images.DrawSquare(painter, IsDarkCell(cell) ? kDarkSquareCode : kLightSquareCode, corner.x, corner.y, s);
    // The tint goes on after the square and before the piece, so it colours the square and leaves
    // the piece clear.
    if (cell == request.lastFromCell || cell == request.lastToCell) {
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);  // the square copy may replace
      painter.fillRect(corner.x, corner.y, s, s, tint);
    }
    // The held piece is left out here and drawn near the end at the pointer; otherwise it would
    // show twice. Its square and tint are already drawn.
    if (cell == request.heldCell) continue;
    const int bit = BitOfCell(cell);
    if (bit == kLightCell) continue;
    const int code = PieceCodeAt(request.board, bit);
    if (code != kEmptyCode) images.DrawPiece(painter, code, corner.x, corner.y, s);
  }
  if (request.squareNumbers) DrawSquareNumbers(painter, g);
  if (!request.targetCells.empty()) {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kTargetDot));
    const double radius = s * 0.16;
    for (const int cell : request.targetCells) {
      // Halving as a real number keeps the dot centred on squares of odd size.
      const PixelPoint corner = CellCorner(g, cell);
      painter.drawEllipse(QPointF(corner.x + s / 2.0, corner.y + s / 2.0), radius, radius);
    }
    painter.restore();
  }
  const QColor white(255, 255, 255), red(255, 0, 0);
  // Later frames cover earlier ones: on a cell both selected and hinted, the thicker red frame
  // hides the white one.
  FrameCell(painter, g, request.selectedCell, white, 1, g.boardLeft, g.boardTop);
  FrameCell(painter, g, request.hintCell, red, 2, g.boardLeft, g.boardTop);
  if (request.dragging)
    for (const int cell : request.dragPath) FrameCell(painter, g, cell, white, 1, g.boardLeft, g.boardTop);
  FrameCell(painter, g, request.dropTarget, white, 1, g.boardLeft, g.boardTop);
  // The arrow is hidden while a piece is held but not yet dragged, and shown again during the
  // drag.
  if ((request.heldCell == kNoCell || request.dragging) && request.arrowMove != kNoMove) {
    const ArrowPicture& picture = arrow.For(request.arrowMove, g);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!picture.image.isNull())
      painter.drawImage(picture.x - g.boardLeft, picture.y - g.boardTop, picture.image);
  }
  if (request.heldCell != kNoCell) {
    const int bit = BitOfCell(request.heldCell);
    // A light cell has no board bit to look up, so it counts as empty.
    const int code = bit == kLightCell ? kEmptyCode : PieceCodeAt(request.board, bit);
    if (code != kEmptyCode)
      images.DrawPiece(painter, code, request.heldX - g.boardLeft - s / 2, request.heldY - g.boardTop - s / 2,
                       s);
  }
  DrawBanner(painter, 8 * s, request.bannerWinner, request.bannerSeconds, request.bannerText,
             request.bannerReason);
  return frame;
}

// Squares are rounded to whole device pixels, and the scale is then taken from the rounded size,
// not from `ratio`. With squares of 75 at ratio 1.25, 93.75 becomes 94 and the scale 94/75, so the
// frame of 752 device pixels still measures exactly 600 logical ones. The request is taken by
// value because its geometry is rewritten here.
QImage ComposeFrameForScreen(BoardImages& images, ArrowCache& arrow, FrameRequest request, double ratio) {
  BoardGeometry& g = request.geometry;
  const int deviceSquare = std::max(1, static_cast<int>(g.squareSize * ratio + 0.5));
  if (ratio <= 0 || deviceSquare == g.squareSize) return ComposeFrame(images, arrow, request);
  // This must come before squareSize is overwritten below, since it needs the logical size.
  const double scale = deviceSquare / static_cast<double>(g.squareSize);
  const auto device = [scale](int pixel) { return static_cast<int>(std::lround(pixel * scale)); };
  g.squareSize = deviceSquare;
  g.boardLeft = device(g.boardLeft);
  g.boardTop = device(g.boardTop);
  // The held position has to be scaled like the board's corner, as the composer subtracts one from
  // the other.
  request.heldX = device(request.heldX);
  request.heldY = device(request.heldY);
  QImage frame = ComposeFrame(images, arrow, request);
  // Tells Qt how many device pixels make one logical pixel, so the frame is drawn at its logical
  // size without being enlarged.
  frame.setDevicePixelRatio(scale);
  return frame;
}

}  // namespace korvel
