#pragma once
// The game clocks beside the board, as a player reads them: the clock of the side at the board's
// top above the move column and the other under it, each with the side's name and its time left
// (minutes and seconds, tenths under ten seconds); the running one lit, a clock under ten
// seconds in red, a fallen flag marked. Shown only in a game on time; the times are the game
// controller's, this only paints them.
#include <QWidget>

class QLabel;

namespace korvel {

class GameController;

// One side's clock.
class ClockFace : public QWidget {
  Q_OBJECT
 public:
  explicit ClockFace(QWidget* parent = nullptr);

  // What it shows: the side, its time left, whether it runs, whether its flag fell.
  void Show(int side, double secondsLeft, bool running, bool flagFallen);
  // The digits grow with the board's squares.
  void SetSquareSize(int pixels);

  QString TimeShown() const;
  int Side() const { return side_; }
  bool RunningShown() const { return running_; }

 private:
  void Restyle();

  QLabel* name_;
  QLabel* time_;
  int side_ = -1;
  bool running_ = false;
  bool low_ = false;
  bool fallen_ = false;
  int squareSize_ = 0;
};

class ClockFaces : public QObject {
  Q_OBJECT
 public:
  // `top` and `bottom` are placed by the caller; both follow `controller` from now on.
  ClockFaces(GameController& controller, ClockFace* top, ClockFace* bottom, QObject* parent = nullptr);

  // The board is drawn upside down (Red at the top) or not, with squares of `squareSize`.
  void SetBoard(bool flipped, int squareSize);
  // Brings both faces in line with the controller's clocks.
  void Follow();

  ClockFace* top() const { return top_; }
  ClockFace* bottom() const { return bottom_; }
  // The face that shows `side`'s clock.
  ClockFace* FaceOf(int side) const;

 private:
  GameController& controller_;
  ClockFace* top_;
  ClockFace* bottom_;
  bool flipped_ = false;
};

}  // namespace korvel
