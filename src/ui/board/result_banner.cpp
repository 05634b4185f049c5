#include "ui/board/result_banner.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace korvel {

BannerGeometry BannerGeometryFor(int a, bool withReason) {
  const int w = a * 3 / 4;
  int h = a / 5;
  if (h < 25) h = 24;
  const int font = h * 11 / 20;
  if (!withReason) return {QRect((a - w) / 2, (a - h) / 2, w, h), font};
  // The winner keeps its size; the reason, at half of it, takes the half a banner added below.
  const int tall = h * 3 / 2;
  return {QRect((a - w) / 2, (a - tall) / 2, w, tall), font, std::max(8, font / 2)};
}

int BannerAlpha(double seconds) {
  const double f = seconds <= 2.0 ? 1.0 : 1.0 - 2.0 * (seconds - 2.0);
  if (f <= 0) return 0;
  return static_cast<int>(f * 230);
}

void DrawBanner(QPainter& painter, int boardSide, int winner, double seconds, const QString& said,
                const QString& reason) {
  if (winner != 0 && winner != 1 && winner != kDrawBanner) return;
  const int alpha = BannerAlpha(seconds);
  if (alpha <= 0) return;
  const BannerGeometry geometry = BannerGeometryFor(boardSide, !reason.isEmpty());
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
    if (reason.isEmpty()) {
      text.drawText(banner.rect(), Qt::AlignCenter | Qt::TextSingleLine, words);
    } else {
      // The winner in the upper two thirds, the reason under it.
      const int split = banner.height() * 2 / 3;
      text.drawText(QRect(0, 0, banner.width(), split), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                    words);
      QFont small = font;
      small.setBold(false);
      small.setPixelSize(geometry.reasonPixelHeight);
      text.setFont(small);
      // A record's own words may be long: cut to the banner's width.
      const QString shown = text.fontMetrics().elidedText(reason, Qt::ElideRight, banner.width() - 8);
      text.drawText(QRect(0, split, banner.width(), banner.height() - split),
                    Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
    }
  }
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setOpacity(alpha / 255.0);
  painter.drawImage(geometry.rect.topLeft(), banner);
  painter.restore();
}

}  // namespace korvel
