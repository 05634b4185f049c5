/*
 * Shows the game's position, a slide, a drag or a played-out line, and turns mouse input into
 * steps for the controller. A left press goes through OnSquareClick, which selects a piece or
 * enters a step, and may open a drag; on release OnDrop replays the dragged route as further
 * clicks, so both ways of moving share one path. Input and animation ticks do not draw: they set
 * fields and ask for a repaint with update(), and paintEvent then composes a whole frame through
 * ComposeCurrentFrame and Render.
 */
#include "ui/board/board_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "game_records/move_path.h"
#include "ui/board/result_banner.h"
#include "ui/game/game_controller.h"
#include "ui/game/move_refusal.h"

namespace korvel {

namespace {

// Rows where a newly placed piece is a king: White's second row and Black's seventh, so a man
// is never placed one step from crowning without having a move.
constexpr Bitboard kWhiteKingRow = 0x000000F0u;
constexpr Bitboard kBlackKingRow = 0x0F000000u;

constexpr QColor kBackground(64, 64, 64);

}  // namespace

BoardView::BoardView(GameController& controller, BoardImages& images, QWidget* parent)
    : QWidget(parent), controller_(controller), images_(images) {
  setObjectName("BoardView");
  setAccessibleName("Board");
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  setCursor(Qt::ArrowCursor);
  // Qt no longer clears the widget before painting, so paintEvent has to cover every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // 24 x 8 + 40 = 232 pixels a side, the smallest area in which LayOutBoard's 40-pixel margin
  // still leaves 24-pixel squares.
  setMinimumSize(kMinSquareSize * 8 + 40, kMinSquareSize * 8 + 40);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  banner_ = new QVariantAnimation(this);
  banner_->setObjectName("BannerAnimation");
  banner_->setStartValue(0.0);
  banner_->setEndValue(kBannerSeconds);
  banner_->setDuration(static_cast<int>(kBannerSeconds * 1000));
  connect(banner_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    bannerSeconds_ = value.toDouble();
    update();
  });
  connect(banner_, &QVariantAnimation::finished, this, [this] { EndBanner(); });

  slide_ = new QVariantAnimation(this);
  slide_->setObjectName("MoveAnimation");
  connect(slide_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { OnAnimationStep(value.toDouble()); });
  connect(slide_, &QVariantAnimation::finished, this, [this] {
    slideCell_ = kNoCell;
    update();
  });
}

// ---- Drawing ----------------------------------------------------------------------------------

QImage BoardView::Render(const Board& board, int heldCell, int hx, int hy) {
  FrameRequest request;
  if (playedOut_) {
    // Nothing of the game's own position: no selection, no arrow, the line's move marked.
    request.board = playedOutBoard_;
    request.geometry = geometry;
    request.heldCell = kNoCell;
    request.selectedCell = request.hintCell = request.dropTarget = kNoCell;
    if (playedOutMove_ != kNoMove) {
      request.lastFromCell = CellOfBit(MoveFrom(playedOutMove_));
      request.lastToCell = CellOfBit(FinalSquare(playedOutMove_));
    }
    request.squareNumbers = squareNumbers;
    request.bannerWinner = kNoBanner;
    return ComposeFrame(images_, arrow_, request);
  }
  request.board = board;
  request.geometry = geometry;
  request.heldCell = heldCell;
  request.heldX = hx;
  request.heldY = hy;
  request.selectedCell = selectedSquare;
  request.hintCell = hintSquare;
  request.dropTarget = dropTarget;
  request.dragging = dragging;
  if (dragging) request.dragPath = DragPathCells();
  // The analysis's best move, or else the hint the player asked for.
  request.arrowMove = controller_.AnalysisMove() != kNoMove ? controller_.AnalysisMove() : controller_.HintMove();
  if (!controller_.SetupMode()) {
    const GameRecord& game = controller_.game();
    if (game.currentPly > 0 && game.currentPly <= kMaxGameMoves) {
      const Move last = game.moves[game.currentPly - 1];
      request.lastFromCell = CellOfBit(MoveFrom(last));
      request.lastToCell = CellOfBit(FinalSquare(last));
    }
    if (selectedSquare != kNoCell && !dragging)
      for (const int bit : controller_.NextLandings(BitOfCell(selectedSquare)))
        request.targetCells.push_back(CellOfBit(bit));
  }
  request.squareNumbers = squareNumbers;
  request.bannerWinner = bannerState_;
  request.bannerSeconds = bannerSeconds_;
  request.bannerText = bannerText_;
  request.bannerReason = bannerReason_;
  return ComposeFrameForScreen(images_, arrow_, request, devicePixelRatioF());
}

QImage BoardView::ComposeCurrentFrame() {
  // A running slide goes first: the controller's board already holds the move, and painting it
  // would show the piece at its goal too early.
  if (Animating() && slideCell_ != kNoCell) return Render(slideBoard_, slideCell_, slidePoint_.x, slidePoint_.y);
  if (dragging && dragSource_ != kNoCell)
    return Render(controller_.board(), dragSource_, pointerX_ - dragOffsetX_, pointerY_ - dragOffsetY_);
  return Render(controller_.board(), kNoCell, 0, 0);
}

void BoardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  painter.drawImage(geometry.boardLeft, geometry.boardTop, ComposeCurrentFrame());
}

void BoardView::resizeEvent(QResizeEvent*) {
  LayOutBoard(geometry, width(), height());
  update();
}

void BoardView::SetFlipped(bool flipped) {
  geometry.flipped = flipped;
  update();
}

void BoardView::SetSquareNumbers(bool shown) {
  squareNumbers = shown;
  update();
}

void BoardView::ClearSelection() {
  selectedSquare = kNoCell;
  hintSquare = kNoCell;
  update();
}

// ---- A line played out -----------------------------------------------------------------------

void BoardView::ShowPlayedOut(const Board& position, Move move) {
  // A drag left open could still enter a move in the game on release, behind the line shown.
  FinishAnimation();
  EndDrag();
  playedOut_ = true;
  playedOutBoard_ = position;
  playedOutMove_ = move;
  update();
}

void BoardView::EndPlayedOut() {
  if (!playedOut_) return;
  // Cleared before the signal, so a receiver asking ShownPosition gets the game's board.
  playedOut_ = false;
  update();
  Q_EMIT PlayedOutEnded();
}

const Board& BoardView::ShownPosition() const { return playedOut_ ? playedOutBoard_ : controller_.board(); }

// ---- Banner -----------------------------------------------------------------------------------

void BoardView::ShowBanner(int state, const QString& text, const QString& reason) {
  bannerState_ = state;
  bannerText_ = text;
  bannerReason_ = state == kNoBanner ? QString() : reason;
  bannerSeconds_ = 0;
  // start() does nothing on a running animation, so the stop lets a new banner begin again from 0.
  banner_->stop();
  if (state != kNoBanner) banner_->start();
  update();
}

void BoardView::ShowBannerFor(const Board& board, const GameEnd& end, const QString& reason) {
  if (!end.Over()) return;
  if (end.result == GameResult::kDraw) ShowBanner(kDrawBanner, reason);
  else ShowBanner(end.result == GameResult::kWhiteWins ? kWhite : kBlack, reason);
  (void)board;
}

void BoardView::EndBanner() {
  if (bannerState_ == kNoBanner) return;
  bannerState_ = kNoBanner;
  bannerText_.clear();
  bannerReason_.clear();
  banner_->stop();
  update();
}

// ---- Animation --------------------------------------------------------------------------------

void BoardView::AnimateMove(const Board& before, Move move) {
  FinishAnimation();
  if (animationSeconds <= 0 || move == kNoMove) {
    update();
    return;
  }
  // The slide's fields are set before the animation is touched, since OnAnimationStep reads them
  // on each value.
  slideStart_ = before;
  slideMove_ = move;
  slideTarget_ = controller_.board().hashKey;
  // One segment per jump, and one for a move without jumps. A triple jump at 0.25 seconds runs
  // from 0 to 3 in 750 ms.
  const int segments = std::max(1, MoveJumps(move));
  slide_->setStartValue(0.0);
  slide_->setEndValue(static_cast<double>(segments));
  slide_->setDuration(static_cast<int>(segments * animationSeconds * 1000));
  // Sets the first frame before start() makes Animating() true, so ComposeCurrentFrame does not
  // meet an old slideBoard_.
  OnAnimationStep(0.0);
  slide_->start();
}

bool BoardView::Animating() const { return slide_->state() == QAbstractAnimation::Running; }

void BoardView::FinishAnimation() {
  if (!Animating()) return;
  // Stopped short of its end the animation sends no finished signal, so the cell is cleared here
  // as well.
  slide_->stop();
  slideCell_ = kNoCell;
  update();
}

void BoardView::OnAnimationStep(double value) {
  // The controller has moved on (a new game, a step back): the slide no longer shows its move.
  if (controller_.board().hashKey != slideTarget_) {
    slide_->stop();
    slideCell_ = kNoCell;
    update();
    return;
  }
  const MovePath path = LandingPath(slideMove_);
  const int segments = std::max(1, path.count);
  // k is the segment under way and c how far into it. With three segments, 1.25 gives k = 1, c =
  // 0.25 and e = 0.0625 x 2.5 = 0.156; the end value 3 is held to k = 2, c = 1, so path.bits[k]
  // stays within the path.
  const int k = std::min(static_cast<int>(std::floor(value)), segments - 1);
  const double c = std::clamp(value - k, 0.0, 1.0);
  const double e = c * c * (3 - 2 * c);  // starts and stops smoothly
  // The jumped pieces leave the board as soon as they have been jumped.
  Board shown = slideStart_;
  const int code = PieceCodeAt(shown, MoveFrom(slideMove_));
  const int side = shown.sideToMove;
  int from = MoveFrom(slideMove_);
  // Replays the k jumps already finished. With k = 1 the piece now stands on path.bits[0] and
  // slides towards path.bits[1].
  for (int i = 0; i < k; ++i) {
    ApplyJumpStep(shown, from, path.bits[i], code, side);
    from = path.bits[i];
  }
  // The centres come from the current geometry, so a resize or flip during the slide is followed
  // at the next step.
  const PixelPoint start = CellCentre(CellOfBit(from));
  const PixelPoint end = CellCentre(CellOfBit(path.bits[k]));
  slideBoard_ = shown;
  slideCell_ = CellOfBit(from);
  slidePoint_ = {start.x + static_cast<int>(e * (end.x - start.x)), start.y + static_cast<int>(e * (end.y - start.y))};
  update();
}

// ---- Move input -------------------------------------------------------------------------------

void BoardView::OnSquareClick(int cell, int button) {
  if (controller_.SetupMode()) {
    SetupClick(cell, button);
    return;
  }
  if (button != 0) return;
  // A refused click says why, in the words a refused typed move gives.
  if (controller_.Finished()) {
    Q_EMIT Message(QString::fromStdString(WhyNoMoveNow(controller_)));
    return;
  }
  if (hintSquare != kNoCell) {
    hintSquare = kNoCell;
    update();
  }
  const Board& board = controller_.board();
  const int bit = BitOfCell(cell);
  // Needed before the shift: kLightCell is 33, past the width of a 32-bit value.
  if (bit == kLightCell) return;
  const Bitboard square = 1u << bit;
  if (board.pieces[board.sideToMove] & square) {
    // With a route open the selection stays on the jumping piece; a new one is chosen only between
    // moves.
    if (!controller_.RouteInProgress()) {
      MoveList moves;
      GenerateMoves(board, moves);
      bool movable = false;
      for (int i = 0; i < moves.count; ++i) movable |= MoveFrom(moves.moves[i]) == bit;
      // A piece that cannot move (another must jump) is marked, and nothing is selected.
      selectedSquare = movable ? cell : kNoCell;
      hintSquare = movable ? kNoCell : cell;
      if (!movable) {
        const std::string capture = MustCaptureText(board);
        if (!capture.empty()) Q_EMIT Message(QString::fromStdString(capture));
      }
    } else if (cell != selectedSquare) {
      hintSquare = cell;  // the jumping piece must finish its jump
    }
    update();
    return;
  }
  // An opponent's piece ends here, as does an empty square with nothing selected.
  if (!(board.empty & square) || selectedSquare == kNoCell) return;
  switch (controller_.EnterStep(BitOfCell(selectedSquare), bit)) {
    case StepResult::kStep:
      // The jump goes on from the landing square; OnDrop takes this as the sign that the step was
      // accepted.
      selectedSquare = cell;
      break;
    case StepResult::kComplete:
      selectedSquare = kNoCell;
      break;
    case StepResult::kRefused:
      return;
  }
  update();
}

void BoardView::OnDrop(int to) {
  if (to != kNoCell) {
    // The argument only tells whether the drop has a target; the cells entered come from the
    // tracked path, copied so that nothing set off by a click can alter the list during the loop.
    const std::vector<int> route = drag_.dropPath;
    for (const int cell : route) {
      OnSquareClick(cell, 0);
      // For three landings the first two leave selectedSquare on the cell and the third clears it.
      if (selectedSquare != cell) break;  // the move is complete (or was refused)
    }
  } else if (drag_.ambiguousCell != kNoCell) {
    Q_EMIT Message("More than one jump path ends on that square :\ndrag the piece over each square it lands on.");
  }
}

std::vector<int> BoardView::DragPathCells() const {
  // Entry 0 is left out: a length of 3 gives path[1] and path[2]. With a length of 0 or 1 both
  // ends are path + 1, an empty list.
  return std::vector<int>(drag_.path + 1, drag_.path + std::max(1, drag_.pathLength));
}

void BoardView::SetupClick(int cell, int button) {
  const int bit = BitOfCell(cell);
  if (bit == kLightCell) return;
  Board board = controller_.board();
  const Bitboard square = 1u << bit;
  if (clickModifiers & Qt::ShiftModifier) {
    board.pieces[0] &= ~square;
    board.pieces[1] &= ~square;
    board.kings &= ~square;
  } else if (clickModifiers & Qt::AltModifier) {
    board.sideToMove = (board.pieces[kBlack] & square) ? kBlack : kWhite;
  } else {
    const int colour = button == 0 ? kBlack : kWhite;
    const bool own = board.pieces[colour] & square, king = board.kings & square;
    // Repeated clicks of one button on its own man go man, king, empty.
    if (own && !king) {
      board.kings |= square;
    } else if (own && king) {
      board.pieces[colour] &= ~square;
      board.kings &= ~square;
    } else {
      // A square belongs to one colour at most, so the other colour's piece is taken off first.
      board.pieces[1 - colour] &= ~square;
      board.pieces[colour] |= square;
      const Bitboard kingRow = colour == kWhite ? kWhiteKingRow : kBlackKingRow;
      if (kingRow & square)
        board.kings |= square;
      else
        board.kings &= ~square;
    }
  }
  // Kept consistent while editing, so the status and a copied position are right at once.
  controller_.EditSetup(board);
  update();
}

// ---- Mouse ------------------------------------------------------------------------------------

void BoardView::BeginDrag(int cell, int x, int y) {
  dragSource_ = cell;
  // A press alone is no drag yet; mouseMoveEvent sets this once the pointer has gone far enough.
  dragging = false;
  dropTarget = kNoCell;
  pressX_ = pointerX_ = x;
  pressY_ = pointerY_ = y;
  const PixelPoint centre = CellCentre(cell);
  // Where in the piece it was gripped. Centre (140, 116) pressed at (150, 120) gives (10, 4); with
  // the pointer at (200, 180) the piece is drawn round (190, 176), so it does not jump to the
  // pointer.
  dragOffsetX_ = x - centre.x;
  dragOffsetY_ = y - centre.y;
  drag_.Begin(cell, centre);
}

// Leaves drag_ alone: OnDrop reads the route from it after the drag has ended.
void BoardView::EndDrag() {
  dragSource_ = kNoCell;
  dragging = false;
  dropTarget = kNoCell;
}

void BoardView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  clickModifiers = event->modifiers();
  setFocus();
  FinishAnimation();
  // A line played out is only looked at: a click brings the game back, and is no move.
  if (playedOut_) {
    EndPlayedOut();
    return;
  }
  // While the computer thinks about its move the board is its own.
  if (controller_.Thinking()) {
    Q_EMIT Message(QString::fromStdString(WhyNoMoveNow(controller_)));
    return;
  }
  const int cell = HitTest(p.x(), p.y());
  if (cell == kNoCell) return;
  if (event->button() == Qt::RightButton) {
    OnSquareClick(cell, 1);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  OnSquareClick(cell, 0);
  // Also true when the click was a jump's landing square, so the same piece can be dragged on from
  // there.
  if (!controller_.SetupMode() && cell == selectedSquare) BeginDrag(cell, p.x(), p.y());
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || dragSource_ == kNoCell) return;
  const QPoint p = event->position().toPoint();
  if (!dragging) {
    // Shorter moves than the system's drag distance leave the press a click.
    if (std::abs(p.x() - pressX_) <= QApplication::startDragDistance() &&
        std::abs(p.y() - pressY_) <= QApplication::startDragDistance())
      return;
    // Stays set until EndDrag, so going back to the press point does not turn it into a click
    // again.
    dragging = true;
  }
  pointerX_ = p.x();
  pointerY_ = p.y();
  dropTarget = drag_.Follow({pointerX_ - dragOffsetX_, pointerY_ - dragOffsetY_}, controller_.board(), geometry);
  update();
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus();
  if (dragSource_ == kNoCell) return;
  const QPoint p = event->position().toPoint();
  if (dragging) {
    pointerX_ = p.x();
    pointerY_ = p.y();
    // Once more for the release point, which may lie past the last move event.
    dropTarget = drag_.Follow({pointerX_ - dragOffsetX_, pointerY_ - dragOffsetY_}, controller_.board(), geometry);
    const int source = dragSource_, target = dropTarget;
    EndDrag();
    // The selection may have changed or the computer may have begun to think since the press; the
    // route is then not entered.
    if (source == selectedSquare && !controller_.Thinking()) OnDrop(target);
  } else {
    EndDrag();
  }
  update();
}

void BoardView::keyPressEvent(QKeyEvent* event) { Q_EMIT KeyPressed(event->key(), event->modifiers()); }

bool BoardView::event(QEvent* event) {
  // Losing the window in the middle of a drag ends the drag, as losing the mouse would.
  if (event->type() == QEvent::WindowDeactivate && dragSource_ != kNoCell) {
    EndDrag();
    update();
  }
  // Passed on in either case, since QWidget::event is what calls the handlers above.
  return QWidget::event(event);
}

}  // namespace korvel
