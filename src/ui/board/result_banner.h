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
  int reasonPixelHeight = 0;  // the second line's, when the banner says how the game ended
};

// For a board picture of side a; `withReason` makes room under the winner for how the game
// ended (a banner half as tall again, the same width).
BannerGeometry BannerGeometryFor(int boardSide, bool withReason = false);

// The constant alpha (0 to 255) `seconds` after the banner started; 0 means not drawn.
int BannerAlpha(double seconds);

// Draws the banner for `winner` (0 Red, 1 White, kDrawBanner a draw) on the board picture; `text`,
// when given, says how in place of the winner ("White wins on time"), in a smaller font where the
// words need it; `reason`, when given, says how the game ended on a second line ("Red resigned").
void DrawBanner(QPainter& painter, int boardSide, int winner, double seconds, const QString& text = {},
                const QString& reason = {});

}  // namespace korvel
