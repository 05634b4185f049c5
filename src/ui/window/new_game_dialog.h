#pragma once
// "New Game": the colour the player takes (or two players, or the computer against itself), the
// computer's level with its rating on the ladder, and the clock: none (the time per move of the
// Computer menu), a preset of minutes for the game with seconds added each move, or a custom one.
#include <QDialog>

#include "ui/window/new_game_choice.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace korvel {

class NewGameDialog : public QDialog {
  Q_OBJECT
 public:
  NewGameDialog(QWidget* parent, const NewGameChoice& choice);

  // What OK starts.
  NewGameChoice Choice() const;

  QComboBox* colourBox() const { return colour_; }
  QComboBox* levelBox() const { return level_; }
  QComboBox* clockBox() const { return clock_; }
  QComboBox* incrementBox() const { return increment_; }
  QDoubleSpinBox* minutesBox() const { return minutes_; }
  QDoubleSpinBox* secondsBox() const { return seconds_; }

 private:
  // The custom fields are for the custom choices; the level's recipe under its box.
  void FollowChoices();

  QComboBox* colour_;
  QComboBox* level_;
  QLabel* recipe_;
  QComboBox* clock_;
  QComboBox* increment_;
  QDoubleSpinBox* minutes_;
  QDoubleSpinBox* seconds_;
};

}  // namespace korvel
