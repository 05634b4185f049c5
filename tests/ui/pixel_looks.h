#pragma once
// What a pixel of the board looks like, by broad colour: enough to tell the pictures apart
// without tying the tests to their exact shading.
#include <QImage>
#include <cstdlib>
#include <optional>

namespace korvel::testing {

enum class Looks { RedPiece, WhitePiece, DarkSquare, LightSquare, Other };

inline Looks Classify(QRgb pixel) {
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  if (r > 120 && g < 70 && b < 70) return Looks::RedPiece;
  if (r > 180 && g > 180 && b > 160 && std::abs(r - b) < 45) return Looks::WhitePiece;
  if (g > r + 20 && g > b) return Looks::DarkSquare;
  if (r > 170 && g > 150 && b < r - 30) return Looks::LightSquare;
  return Looks::Other;
}

// Where the board is in a screenshot of the window: the client area's background is a flat dark
// grey, and the board the one thing drawn on it in the upper part.
struct FoundBoard {
  int left, top, squareSize;
};

inline std::optional<FoundBoard> FindBoard(const QImage& shot) {
  const QRgb background = qRgb(64, 64, 64);
  const int y = shot.height() / 3;
  int left = 0;
  while (left < shot.width() && shot.pixel(left, y) == background) ++left;
  // The board ends where the background starts again (the move column follows it): a run of
  // background pixels, since a single one could be a shade inside a picture.
  auto backgroundRun = [&](int x) {
    for (int i = x; i < x + 4; ++i)
      if (i >= shot.width() || shot.pixel(i, y) != background) return i >= shot.width();
    return true;
  };
  int right = left;
  while (right + 1 < shot.width() && !backgroundRun(right + 1)) ++right;
  const int width = right - left + 1;
  if (left >= shot.width() || width < 8 * 24) return std::nullopt;
  int top = y;
  while (top > 0 && shot.pixel(left + 1, top - 1) != background) --top;
  const FoundBoard board{left, top, width / 8};
  // A window not painted yet is one flat colour: the top-left square must look like one.
  const int corner = board.squareSize / 8;
  if (top + board.squareSize > shot.height() || Classify(shot.pixel(left + corner, top + corner)) != Looks::LightSquare)
    return std::nullopt;
  return board;
}

// The start position as the board shows it unflipped, cell by cell from the top left.
inline Looks StartPositionLooks(int cell) {
  const int row = cell / 8, column = cell % 8;
  if ((row + column) % 2 == 0) return Looks::LightSquare;
  if (row <= 2) return Looks::WhitePiece;
  if (row >= 5) return Looks::RedPiece;
  return Looks::DarkSquare;
}

}  // namespace korvel::testing
