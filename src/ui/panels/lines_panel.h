#pragma once
// The analysis panel under the move list: how many of the best moves the analysis shows (1 to
// 5), the lines themselves, and, while one of them is shown played out on the board, which move
// it stands at, steps along the line and the way back to the game.
#include <QWidget>
#include <vector>

#include "board/move.h"
#include "search/search_report.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace korvel {

class LinesView;

class LinesPanel : public QWidget {
  Q_OBJECT
 public:
  explicit LinesPanel(QWidget* parent = nullptr);

  LinesView* view() const { return view_; }
  QSpinBox* countChoice() const { return count_; }
  QPushButton* backButton() const { return back_; }

  // The number of lines chosen, as the panel shows it (no signal).
  void ShowCount(int lines);
  // The lines of the analysis's latest report; none clears them.
  void SetLines(const std::vector<SearchLine>& lines);
  // Line `line` is shown on the board played out to move `index` of its `length` (line -1: the
  // game is shown); `where` says so. The mark in the lines goes to the move while `marked`.
  void ShowPlayedOut(int line, int index, int length, const QString& where);

 Q_SIGNALS:
  void CountChosen(int lines);
  // A move of a line asks to be shown: the line played out from the game's position to it.
  void MoveChosen(int line, int index);
  // One move back (-1) or on (+1) along the line played out.
  void StepChosen(int delta);
  void BackToGame();

 private:
  LinesView* view_;
  QSpinBox* count_;
  QLabel* waiting_;
  QLabel* where_;
  QPushButton* previous_;
  QPushButton* next_;
  QPushButton* back_;
};

}  // namespace korvel
