/*
 * Draws a move arrow into a small picture of its own by measuring how far each pixel's centre lies
 * from the arrow's outline. The shaft is a thick polyline and the head a triangle over its last
 * stretch; the nearer of the two sets the pixel's opacity. The picture carries its window
 * position, so the caller only has to copy it there.
 */
#include "ui/board/analysis_arrow.h"

#include <algorithm>
#include <cmath>

namespace korvel {
namespace {

struct Vec {
  double x, y;
};

// The projection on the segment is clamped to its ends, which rounds the shaft's ends and joints:
// for a (0,0), b (10,0) and p (13,4), t is 1.3 cut to 1 and the distance is 5.
double SegmentDistance(Vec p, Vec a, Vec b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  const double t =
      lengthSquared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

}  // namespace

ArrowPicture BuildArrow(const std::vector<PixelPoint>& points, int squareSize) {
  ArrowPicture arrow;
  if (points.size() < 2) return arrow;
  // w and hw are half widths: squares of 100 pixels give a shaft 10 wide and a head 34 long and 40
  // wide.
  const double w = 0.05 * squareSize, hl = 0.34 * squareSize, hw = 0.2 * squareSize;
  std::vector<Vec> shaft;
  for (const PixelPoint& p : points) shaft.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
  const Vec tip = shaft.back();
  const Vec before = shaft[shaft.size() - 2];
  const double length = std::max(1.0, std::hypot(tip.x - before.x, tip.y - before.y));
  const Vec direction = {(tip.x - before.x) / length, (tip.y - before.y) / length};
  const Vec base = {tip.x - direction.x * hl, tip.y - direction.y * hl};
  // The shaft stops at the head's base; run on to the tip, its round end would blunt the point.
  shaft.back() = base;
  const Vec across = {-direction.y, direction.x};
  Vec head[3] = {tip,
                 {base.x + across.x * hw, base.y + across.y * hw},
                 {base.x - across.x * hw, base.y - across.y * hw}};
  // Orient the triangle counter-clockwise in pixel space so every edge's outward normal is on
  // the same side.
  const double area =
      (head[1].x - head[0].x) * (head[2].y - head[0].y) - (head[1].y - head[0].y) * (head[2].x - head[0].x);
  if (area < 0) std::swap(head[1], head[2]);

  double minX = tip.x, maxX = tip.x, minY = tip.y, maxY = tip.y;
  for (const PixelPoint& p : points) {
    minX = std::min(minX, static_cast<double>(p.x));
    maxX = std::max(maxX, static_cast<double>(p.x));
    minY = std::min(minY, static_cast<double>(p.y));
    maxY = std::max(maxY, static_cast<double>(p.y));
  }
  const double margin = hw + 2;
  const int x0 = static_cast<int>(std::floor(minX - margin)),
            y0 = static_cast<int>(std::floor(minY - margin));
  const int x1 = static_cast<int>(std::ceil(maxX + margin)) + 1,
            y1 = static_cast<int>(std::ceil(maxY + margin)) + 1;
  arrow.x = x0;
  arrow.y = y0;
  // The new image's pixels are uninitialised; the loops below write each one.
  arrow.image = QImage(x1 - x0, y1 - y0, QImage::Format_ARGB32_Premultiplied);
  for (int y = y0; y < y1; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(arrow.image.scanLine(y - y0));
    for (int x = x0; x < x1; ++x) {
      const Vec p = {x + 0.5, y + 0.5};
      double shaftDistance = 1e18;
      for (std::size_t i = 0; i + 1 < shaft.size(); ++i)
        shaftDistance = std::min(shaftDistance, SegmentDistance(p, shaft[i], shaft[i + 1]));
      double outside = -1e9;
      for (int e = 0; e < 3; ++e) {
        const Vec a = head[e], b = head[(e + 1) % 3];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double edgeLength = std::max(1e-9, std::hypot(ex, ey));
        // Outward normal of a counter-clockwise edge in y-down pixels.
        outside = std::max(outside, ((p.x - a.x) * ey - (p.y - a.y) * ex) / edgeLength);
      }
      // The smaller distance joins shaft and head into one shape, so their overlap is no more
      // opaque than the rest.
      const double d = std::min(shaftDistance - w, outside);
      const double coverage = std::clamp(0.5 - d, 0.0, 1.0);
      // Full coverage gives alpha 191, and the premultiplied format needs the colours scaled by
      // it: green 180 becomes 134.
      const int alpha = static_cast<int>(std::floor(coverage * 0.75 * 255 + 0.5));
      row[x - x0] = qRgba(40 * alpha / 255, 180 * alpha / 255, 70 * alpha / 255, alpha);
    }
  }
  return arrow;
}

}  // namespace korvel
