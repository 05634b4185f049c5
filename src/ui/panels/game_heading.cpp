#include "ui/panels/game_heading.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringList>

namespace korvel {

namespace {

// A tag's value as the narrow column shows it: a long one is cut, with an ellipsis.
QString Shown(const std::string& value) {
  constexpr int kLongest = 40;
  const QString text = QString::fromStdString(value).simplified();
  return text.size() <= kLongest ? text : text.left(kLongest - 1) + QChar(0x2026);
}

}  // namespace

QString GameHeadingText(const GameTags& tags) {
  const QString black = Shown(tags.black), white = Shown(tags.white);
  QStringList lines;
  if (!black.isEmpty() || !white.isEmpty())
    lines << (black.isEmpty() ? "?" : black) + " (Red) - " + (white.isEmpty() ? "?" : white) + " (White)";
  QStringList where;
  if (!tags.event.empty()) where << Shown(tags.event);
  if (!tags.date.empty()) where << Shown(tags.date);
  if (!where.isEmpty()) lines << where.join(", ");
  return lines.join("\n");
}

GameHeading::GameHeading(QWidget* parent) : QLabel(parent) {
  setObjectName("GameHeading");
  setAccessibleName("Players and event");
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  // Apart from the turn above it: a little room, and the warm light of a title page, in italics.
  setContentsMargins(0, 6, 0, 2);
  QPalette warm = palette();
  warm.setColor(QPalette::WindowText, QColor(230, 205, 150));
  setPalette(warm);
  QFont italic = font();
  italic.setItalic(true);
  setFont(italic);
  hide();
}

void GameHeading::Follow(const GameTags& tags) {
  const QString text = GameHeadingText(tags);
  if (text == this->text() && isVisible() == !text.isEmpty()) return;
  setText(text);
  setVisible(!text.isEmpty());
}

}  // namespace korvel
