#pragma once
// "User-Defined Level": the modal dialog in which the user types a depth and a time per move.
#include <QDialog>
#include <string>

class QLineEdit;

namespace korvel {

// What the dialog's OK applies: the depth always (below 3 it is 2, above 64 it is 64, text that
// is no number counts as 0), the time only when it is above 0 (raised to at least 0.01).
struct LevelChoice {
  int depth;
  bool setTime;
  float seconds;
};
LevelChoice ReadLevelInput(const std::string& depthText, const std::string& timeText);

class LevelDialog : public QDialog {
  Q_OBJECT
 public:
  LevelDialog(QWidget* parent, int depth, float seconds);
  QLineEdit* depthEdit() const { return depthEdit_; }
  QLineEdit* timeEdit() const { return timeEdit_; }
  LevelChoice Choice() const;

 private:
  QLineEdit* depthEdit_;
  QLineEdit* timeEdit_;
};

}  // namespace korvel
