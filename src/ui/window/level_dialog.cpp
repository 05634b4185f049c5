/*
 * Lets the user type a depth and a time, and closes with OK only when both can be read. The
 * constructor shows the current values as text; from then on the two fields hold the only copy of
 * the choice, and Choice parses them afresh on each call. accept uses that result to close or to
 * show the problem, and TakeChoice hands the values over once the dialog has closed.
 */
#include "ui/window/level_dialog.h"

#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <QPushButton>

#include "ui/panels/dialog_units.h"

namespace korvel {

LevelDialog::LevelDialog(QWidget* parent, int depth, float seconds) : QDialog(parent) {
  setObjectName("LevelWnd");
  setWindowTitle("User-Defined Level");
  setFont(DialogUnits::TemplateFont("MS Shell Dlg"));
  // Built from the dialog's font, so setFont has to come first: positions and sizes given in
  // dialog units are turned into pixels by it.
  const DialogUnits units(font());
  const auto place = [&](QWidget* widget, int x, int y, int w, int h) {
    widget->setGeometry(units.Rect(x, y, w, h));
  };
  setFixedSize(units.X(180), units.Y(96));
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("1");
  ok->setDefault(true);
  place(ok, 7, 76, 50, 14);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("2");
  place(cancel, 123, 76, 50, 14);
  depthEdit_ = new QLineEdit(QString::number(depth), this);
  depthEdit_->setObjectName("1001");
  depthEdit_->setToolTip("A whole number of plies from 1 to 64");
  place(depthEdit_, 97, 3, 76, 14);
  // %g drops trailing zeros, so 5 seconds shows as "5" and 2.5 as "2.5".
  timeEdit_ = new QLineEdit(QString::asprintf("%g", static_cast<double>(seconds)), this);
  timeEdit_->setObjectName("1002");
  timeEdit_->setToolTip("Seconds from 0.01 to 86400 (a day); 0 keeps the time as it is");
  place(timeEdit_, 97, 23, 76, 14);
  auto* depthLabel = new QLabel("Max Depth :", this);
  depthLabel->setObjectName("1006");
  place(depthLabel, 17, 8, 63, 8);
  auto* timeLabel = new QLabel("Max Seconds/Move :", this);
  timeLabel->setObjectName("1007");
  place(timeLabel, 17, 27, 68, 8);
  // Between the fields and the buttons: the ranges, and why OK did not close the dialog.
  auto* ranges = new QLabel("Depth: 1 to 64 plies. Seconds: 0.01 to 86400 (a day), or 0 to keep the time as it is.", this);
  ranges->setObjectName("levelRanges");
  ranges->setWordWrap(true);
  place(ranges, 7, 38, 166, 17);
  problem_ = new QLabel(this);
  problem_->setObjectName("levelProblem");
  problem_->setTextFormat(Qt::PlainText);
  problem_->setWordWrap(true);
  // A red that reads on the desktop's palette, light or dark.
  const bool darkPalette = palette().color(QPalette::Window).lightness() < 128;
  problem_->setStyleSheet(darkPalette ? "color: #ff7070" : "color: #b00000");
  place(problem_, 7, 56, 166, 18);
  // accept is virtual, so this reaches the override below and its check, although the base class
  // is named.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

LevelChoice LevelDialog::Choice() const {
  return ReadLevelInput(depthEdit_->text().toStdString(), timeEdit_->text().toStdString());
}

void LevelDialog::accept() {
  const LevelChoice choice = Choice();
  if (!choice.accepted) {
    // Returning without the base class's accept keeps the dialog open with the typed text in
    // place, ready to be mended.
    problem_->setText(QString::fromStdString(choice.problem));
    return;
  }
  QDialog::accept();
}

// A cancelled dialog leaves the three outputs untouched. An accepted one has already passed the
// check in accept, so the fields are read again here without testing `accepted`.
bool LevelDialog::TakeChoice(int& depth, float& seconds, bool& setTime) const {
  if (result() != QDialog::Accepted) return false;
  const LevelChoice choice = Choice();
  depth = choice.depth;
  seconds = choice.seconds;
  setTime = choice.setTime;
  return true;
}

}  // namespace korvel
