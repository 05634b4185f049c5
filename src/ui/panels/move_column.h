#pragma once
// The column beside the board: whose turn it is in words (with a forced capture said plainly),
// the game's moves under it, and room under the list for more (the evaluation graph): other
// parts of the window append their widgets with Append.
#include <QWidget>

#include "ui/panels/turn_text.h"

class QLabel;
class QVBoxLayout;

namespace korvel {

class GameController;
class GameHeading;
class MoveListView;

// Whose turn it is in the game of `game`, or how it ended: the column's words, and the banner's.
TurnText TurnOf(const GameController& game);

class MoveColumn : public QWidget {
  Q_OBJECT
 public:
  MoveColumn(GameController& controller, QWidget* parent = nullptr);

  MoveListView* moveList() const { return list_; }
  QLabel* turnLabel() const { return headline_; }
  QLabel* turnDetailLabel() const { return detail_; }
  // Who played the game and where, over the list (hidden for a game without such tags).
  GameHeading* gameHeading() const { return heading_; }
  // The turn as shown: the headline, a line end and the detail.
  QString TurnTextShown() const;
  // Puts `widget` under what the column holds so far.
  void Append(QWidget* widget, int stretch = 0);
  // Puts `widget` above everything the column holds (the clock of the side at the board's top).
  void Prepend(QWidget* widget);

  // Brings the list and the turn in line with the controller.
  void Follow();

 Q_SIGNALS:
  // A click on a move: show the position after `ply` moves.
  void plyClicked(int ply);

 private:
  GameController& controller_;
  QVBoxLayout* layout_;
  QLabel* headline_;
  QLabel* detail_;
  GameHeading* heading_;
  MoveListView* list_;
};

}  // namespace korvel
