#pragma once
// "User-Defined Level": the modal dialog in which the user types a depth and a time per move.
#include <QDialog>
#include <string>

#include "settings/level_input.h"

class QLabel;
class QLineEdit;

namespace korvel {

class LevelDialog : public QDialog {
  Q_OBJECT
 public:
  LevelDialog(QWidget* parent, int depth, float seconds);
  QLineEdit* depthEdit() const { return depthEdit_; }
  QLineEdit* timeEdit() const { return timeEdit_; }
  QLabel* problemLabel() const { return problem_; }
  // What OK applies (ReadLevelInput of the two fields).
  LevelChoice Choice() const;
  // OK closes the dialog only when both fields read; otherwise it says what to mend and stays.
  void accept() override;
  // After the dialog closed: false when it was cancelled, else the choice into the three values.
  bool TakeChoice(int& depth, float& seconds, bool& setTime) const;

 private:
  QLineEdit* depthEdit_;
  QLineEdit* timeEdit_;
  QLabel* problem_;
};

}  // namespace korvel
