/*
 * Lays out the level form in dialog units and lets OK close it only when ReadLevelInput accepts
 * the typed texts. The constructor fills both fields from its arguments; the accept override reads
 * them back through Choice, and on a refusal shows the reason in problem_ and leaves the dialog
 * open. Cancel skips that check.
 */
#include "ui/level_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/dialog_units.h"

namespace korvel {

LevelDialog::LevelDialog(QWidget* parent, int depth, float seconds) : QDialog(parent) {
  setObjectName("LevelWnd");
  setWindowTitle("User-Defined Level");
  setFont(DialogUnits::TemplateFont("MS Shell Dlg"));
  // Measured from font(), so setFont must come first: units taken from another font would size
  // every control wrongly.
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
  // %g drops trailing zeros, so 5.0 shows as "5" and 0.5 as "0.5".
  timeEdit_ = new QLineEdit(QString::asprintf("%g", static_cast<double>(seconds)), this);
  timeEdit_->setObjectName("1002");
  place(timeEdit_, 97, 23, 76, 14);
  auto* depthLabel = new QLabel("Max Depth :", this);
  depthLabel->setObjectName("1006");
  place(depthLabel, 17, 8, 63, 8);
  auto* timeLabel = new QLabel("Max Seconds/Move :", this);
  timeLabel->setObjectName("1007");
  place(timeLabel, 17, 27, 68, 8);
  // Between the fields and the buttons: why OK did not close the dialog.
  problem_ = new QLabel(this);
  problem_->setObjectName("levelProblem");
  place(problem_, 7, 38, 166, 10);
  // accept is virtual, so this connection still runs the override with its check.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

LevelChoice LevelDialog::Choice() const {
  return ReadLevelInput(depthEdit_->text().toStdString(), timeEdit_->text().toStdString());
}

void LevelDialog::accept() {
  const LevelChoice choice = Choice();
  if (!choice.accepted) {
    problem_->setText(QString::fromStdString(choice.problem));
    return;
  }
  QDialog::accept();
}

}  // namespace korvel
