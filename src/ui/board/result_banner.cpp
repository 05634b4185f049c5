#include "ui/board/result_banner.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace korvel {

BannerGeometry BannerGeometryFor(int a) {
  const int w = a * 3 / 4;
  int h = a / 5;
  if (h < 25) h = 24;
  return {QRect((a - w) / 2, (a - h) / 2, w, h), h * 11 / 20};
}

int BannerAlpha(double seconds) {
  const double f = seconds <= 2.0 ? 1.0 : 1.0 - 2.0 * (seconds - 2.0);
  if (f <= 0) return 0;
  return static_cast<int>(f * 230);
}

void DrawBanner(QPainter& painter, int boardSide, int winner, double seconds, const QString& said) {
  if (winner != 0 && winner != 1 && winner != kDrawBanner) return;
  const int alpha = BannerAlpha(seconds);
  if (alpha <= 0) return;
  const BannerGeometry geometry = BannerGeometryFor(boardSide);
  QImage banner(geometry.rect.size(), QImage::Format_ARGB32_Premultiplied);
  banner.fill(QColor(25, 25, 25));
  {
    QPainter text(&banner);
    QFont font;
    font.setFamilies({"Segoe UI", "DejaVu Sans", "Sans Serif"});
    font.setBold(true);
    const QString words = !said.isEmpty()         ? said
                          : winner == kDrawBanner ? "Draw"
                          : winner == 1           ? "White Wins"
                                                  : "Red Wins";
    font.setPixelSize(geometry.fontPixelHeight);
    // A longer text gets a smaller font, down to what still fits the banner's width.
    const int room = geometry.rect.width() * 15 / 16;
    for (int size = geometry.fontPixelHeight; size > 8 && QFontMetrics(font).horizontalAdvance(words) > room;
         --size)
      font.setPixelSize(size - 1);
    text.setFont(font);
    text.setPen(Qt::white);
    text.setRenderHint(QPainter::TextAntialiasing);
    text.drawText(banner.rect(), Qt::AlignCenter | Qt::TextSingleLine, words);
  }
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setOpacity(alpha / 255.0);
  painter.drawImage(geometry.rect.topLeft(), banner);
  painter.restore();
}

}  // namespace korvel
