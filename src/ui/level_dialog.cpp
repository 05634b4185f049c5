#include "ui/level_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "ui/dialog_units.h"

namespace korvel {

LevelChoice ReadLevelInput(const std::string& depthText, const std::string& timeText) {
  // Read like the desktop's integer field: optional blanks and sign, digits; anything else is 0.
  char* end = nullptr;
  errno = 0;
  long depth = std::strtol(depthText.c_str(), &end, 10);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  if (end == depthText.c_str() || (end && *end != '\0') || errno == ERANGE) depth = 0;
  LevelChoice choice{};
  choice.depth = depth < 3 ? 2 : depth > 64 ? 64 : static_cast<int>(depth);
  const double seconds = std::atof(timeText.c_str());
  choice.setTime = seconds > 0;
  choice.seconds = choice.setTime ? std::max(0.01f, static_cast<float>(seconds)) : 0.0f;
  return choice;
}

LevelDialog::LevelDialog(QWidget* parent, int depth, float seconds) : QDialog(parent) {
  setObjectName("LevelWnd");
  setWindowTitle("User-Defined Level");
  setFont(DialogUnits::TemplateFont("MS Shell Dlg"));
  const DialogUnits units(font());
  const auto place = [&](QWidget* widget, int x, int y, int w, int h) {
    widget->setGeometry(units.Rect(x, y, w, h));
  };
  setFixedSize(units.X(180), units.Y(69));
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("1");
  ok->setDefault(true);
  place(ok, 7, 49, 50, 14);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("2");
  place(cancel, 123, 49, 50, 14);
  depthEdit_ = new QLineEdit(QString::number(depth), this);
  depthEdit_->setObjectName("1001");
  place(depthEdit_, 97, 3, 76, 14);
  timeEdit_ = new QLineEdit(QString::asprintf("%g", static_cast<double>(seconds)), this);
  timeEdit_->setObjectName("1002");
  place(timeEdit_, 97, 23, 76, 14);
  auto* depthLabel = new QLabel("Max Depth :", this);
  depthLabel->setObjectName("1006");
  place(depthLabel, 17, 8, 63, 8);
  auto* timeLabel = new QLabel("Max Seconds/Move :", this);
  timeLabel->setObjectName("1007");
  place(timeLabel, 17, 27, 68, 8);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

LevelChoice LevelDialog::Choice() const {
  return ReadLevelInput(depthEdit_->text().toStdString(), timeEdit_->text().toStdString());
}

}  // namespace korvel
