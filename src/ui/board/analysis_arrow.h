#pragma once
// The arrow that shows the analysis's best move: a translucent green-teal shaft through the
// move's landing squares with a head on the last one, drawn with analytic anti-aliasing.
#include <QImage>
#include <vector>

#include "ui/board/board_geometry.h"

namespace korvel {

struct ArrowPicture {
  QImage image;      // premultiplied; empty when there is no arrow
  int x = 0, y = 0;  // top-left in window pixels
};

// The arrow through `points` (window pixels: the starting cell's centre, then each landing
// cell's centre) for squares of `squareSize` pixels.
ArrowPicture BuildArrow(const std::vector<PixelPoint>& points, int squareSize);

}  // namespace korvel
