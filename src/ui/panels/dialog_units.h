#pragma once
// Dialog units: the panel and the level dialog are laid out from templates measured in a quarter
// of the dialog font's average character width across and an eighth of its height down, so they
// keep their proportions with whatever font the desktop provides.
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QStringList>
#include <algorithm>

namespace korvel {

class DialogUnits {
 public:
  // The dialog font: the template's family first, then what a Linux desktop has.
  static QFont TemplateFont(const QString& family) {
    QFont font;
    font.setFamilies({family, "DejaVu Sans", "Sans Serif"});
    font.setPointSize(8);
    return font;
  }

  // Base units as the desktop computes them: the average width of the 52 letters, rounded, and
  // the font's line height.
  explicit DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseWidth_ = std::max(1, (letters / 26 + 1) / 2);
    baseHeight_ = std::max(1, metrics.height());
  }

  int X(int units) const { return (units * baseWidth_ + 2) / 4; }
  int Y(int units) const { return (units * baseHeight_ + 4) / 8; }
  QRect Rect(int x, int y, int width, int height) const { return QRect(X(x), Y(y), X(width), Y(height)); }

 private:
  int baseWidth_ = 6, baseHeight_ = 13;
};

}  // namespace korvel
