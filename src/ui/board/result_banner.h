#pragma once
// The banner that announces the winner over the middle of the board: two seconds at full
// strength, then a half-second fade.
#include <QRect>
#include <QString>

class QPainter;

namespace korvel {

constexpr int kNoBanner = 2;    // banner state when nothing is announced (else the winning side)
constexpr int kDrawBanner = 3;  // a draw is announced
constexpr double kBannerSeconds = 2.5;

struct BannerGeometry {
  QRect rect;           // in board-picture pixels
  int fontPixelHeight;  // the characters' height, not the line's
};

// For a board picture of side a.
BannerGeometry BannerGeometryFor(int boardSide);

// The constant alpha (0 to 255) `seconds` after the banner started; 0 means not drawn.
int BannerAlpha(double seconds);

// Draws the banner for `winner` (0 Red, 1 White, kDrawBanner a draw) on the board picture; `text`,
// when given, says how ("White wins on time"), in a smaller font where the words need it.
void DrawBanner(QPainter& painter, int boardSide, int winner, double seconds, const QString& text = {});

}  // namespace korvel
