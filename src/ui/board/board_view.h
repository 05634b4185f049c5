#pragma once
// The board on the screen: paints the position the game controller shows, slides the computer's
// moves across it with Qt's animation classes, shows the result banner, and turns clicks and
// drags into the controller's move entry (or, in set-up mode, into edits of the position). All on
// the GUI thread.
#include <QImage>
#include <QWidget>
#include <vector>

#include "board/board.h"
#include "board/game_end.h"
#include "board/move.h"
#include "ui/board/board_frame.h"
#include "ui/board/board_geometry.h"
#include "ui/board/board_images.h"
#include "ui/board/drag_track.h"

class QVariantAnimation;

namespace korvel {

class GameController;

class BoardView : public QWidget {
  Q_OBJECT
 public:
  BoardView(GameController& controller, BoardImages& images, QWidget* parent);

  // ---- What is shown ----
  BoardGeometry geometry;          // squareSize, boardLeft, boardTop, flipped
  int selectedSquare = kNoCell;    // a cell
  int hintSquare = kNoCell;        // a cell: a piece that cannot move, or must not
  int dropTarget = kNoCell;
  bool dragging = false;
  float animationSeconds = 0.25f;  // a computer move's slide, per jump
  bool squareNumbers = false;      // the PDN numbers on the dark squares
  Qt::KeyboardModifiers clickModifiers;  // keys held with the latest button press

  int HitTest(int x, int y) const { return korvel::HitTest(geometry, x, y); }
  PixelPoint CellCentre(int cell) const { return korvel::CellCentre(geometry, cell); }
  // The frame that paints now, composed at once, in the screen's device pixels.
  QImage ComposeCurrentFrame();
  void SetFlipped(bool flipped);
  void SetSquareNumbers(bool shown);
  void ClearSelection();

  // ---- The banner ----
  // 0 Red won, 1 White won, kDrawBanner a draw, kNoBanner nothing shown.
  int BannerState() const { return bannerState_; }
  // `text` says how the game was won when not by the board alone ("White wins on time"), in
  // place of the winner; `reason`, how the game ended, on the banner's second line.
  void ShowBanner(int state, const QString& text = {}, const QString& reason = {});
  QString BannerText() const { return bannerText_; }
  QString BannerReason() const { return bannerReason_; }
  void ShowBannerFor(const Board& board, const GameEnd& end, const QString& reason = QString());
  void EndBanner();

  // ---- The computer's move ----
  // Slides `move` from `before`; the controller's position already holds the move.
  void AnimateMove(const Board& before, Move move);
  bool Animating() const;
  // The animation ends at once on its last frame.
  void FinishAnimation();

  // ---- A line played out ----
  // Shows `position` in place of the game's, `move` marked as the move that led to it: a line of
  // the analysis played out. The game stays as it is, and so does its analysis; a click on the
  // board, or EndPlayedOut, shows the game again.
  void ShowPlayedOut(const Board& position, Move move);
  void EndPlayedOut();
  bool PlayingOut() const { return playedOut_; }
  // What the board shows: the line played out, or the game's position.
  const Board& ShownPosition() const;

  // ---- Input (also called by the tests) ----
  void OnSquareClick(int cell, int button);
  void OnDrop(int to);
  std::vector<int> DragPathCells() const;
  const DragTrack& drag() const { return drag_; }

 Q_SIGNALS:
  void KeyPressed(int key, Qt::KeyboardModifiers modifiers);
  void Message(const QString& text);
  // The board shows the game again after a line was played out on it.
  void PlayedOutEnded();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void SetupClick(int cell, int button);
  void BeginDrag(int cell, int x, int y);
  void EndDrag();
  void OnAnimationStep(double value);
  QImage Render(const Board& board, int heldCell, int hx, int hy);

  GameController& controller_;
  BoardImages& images_;
  ArrowCache arrow_;
  DragTrack drag_;
  int dragSource_ = kNoCell;
  int pressX_ = 0, pressY_ = 0, pointerX_ = 0, pointerY_ = 0;
  int dragOffsetX_ = 0, dragOffsetY_ = 0;

  int bannerState_ = 2;
  QString bannerText_;
  QVariantAnimation* banner_ = nullptr;
  double bannerSeconds_ = 0;
  QString bannerReason_;

  // The animation: the position before the move, the move, and the frame's board and piece.
  QVariantAnimation* slide_ = nullptr;
  Board slideStart_{};
  Move slideMove_ = kNoMove;
  std::uint64_t slideTarget_ = 0;  // the key of the position the move leads to
  Board slideBoard_{};
  int slideCell_ = kNoCell;
  PixelPoint slidePoint_{0, 0};

  bool playedOut_ = false;
  Board playedOutBoard_{};
  Move playedOutMove_ = kNoMove;
};

}  // namespace korvel
