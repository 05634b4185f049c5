#pragma once
// The bold heading a panel beside the board opens with ("Best lines", "Opening explorer").
#include <QFont>
#include <QLabel>

namespace korvel {

inline QLabel* PanelTitle(const QString& text, const char* objectName, QWidget* parent) {
  auto* title = new QLabel(text, parent);
  title->setObjectName(objectName);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  return title;
}

}  // namespace korvel
