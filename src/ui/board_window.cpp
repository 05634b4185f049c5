/*
 * Runs the main window: it builds the controls, divides the client area between board and panel,
 * turns mouse events into selection and dragging, and reports the engine's state as text.
 * BoardClient hands its events to BoardWindow, which updates its own fields and calls virtual
 * methods such as OnSquareClick and RenderBoard for the game. A paint shows either the frame
 * posted by PostFrame or one composed from engine_.board, and Redraw switches back to the latter.
 * Work from other threads arrives as queued calls on the GUI thread. Create must run first, as it
 * makes the widgets.
 */
#include "ui/board_window.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <thread>

#include "board/movegen.h"
#include "platform/clock.h"
#include "platform/show_message.h"
#include "search/engine.h"
#include "search/engine_report.h"
#include "search/search_report.h"
#include "ui/board_images.h"
#include "ui/bottom_panel.h"
#include "ui/check_menu.h"

namespace korvel {

namespace {

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Left and right arrows step through the game even while a panel button has the focus.
class ArrowKeyForwarder : public QObject {
 public:
  explicit ArrowKeyForwarder(BoardWindow* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
        window_->OnKey(key->key(), key->modifiers());
        // Swallowed here, because a Qt button would otherwise use the arrow to move the focus to
        // its neighbour.
        return true;
      }
    }
    return QObject::eventFilter(target, event);
  }

 private:
  BoardWindow* window_;
};

}  // namespace

std::function<void(QWidget*, const QString&, const QString&)> BoardWindow::errorBox =
    [](QWidget* parent, const QString& title, const QString& text) {
      QMessageBox::critical(parent, title, text);
    };

// Creates no widgets: Create calls virtual methods, and from a constructor those would not reach
// the derived window.
BoardWindow::BoardWindow(Engine& engine) : engine_(engine) {
  bannerTimer_.setInterval(30);
  connect(&bannerTimer_, &QTimer::timeout, this, [this] { OnBannerTimer(); });
}

BoardWindow::~BoardWindow() {
  // The engine must not reach a window that is going away.
  StopThinking();
  RemoveEngineHooks();
}

// ---- Creation and layout ------------------------------------------------------------------

bool BoardWindow::Create() {
  // 1. The top-level window.
  setWindowTitle("Korvel Checkers 2.4 avx2");
  EnsurePictureResources();
  setWindowIcon(QIcon(":/pictures/korvel.png"));
  client_ = new BoardClient(this);
  setCentralWidget(client_);
  menu_ = new CheckMenu(menuBar(), [this](int id) { OnCommand(id); });  // the window's menu bar
  // A provisional height, replaced in step 5. A resize event arriving before the panel is measured
  // does nothing, since Layout returns while panelHeight is 0.
  resize(initialWidth, initialHeight);
  // 2. The panel.
  panel_ = new BottomPanel(client_);
  connect(panel_, &BottomPanel::ButtonClicked, this, [this](int id) { OnCommand(id); });
  auto* forwarder = new ArrowKeyForwarder(this);
  // Covers the buttons that exist now; one added later through AddControl needs the filter
  // installed separately.
  for (QPushButton* button : panel_->findChildren<QPushButton*>()) button->installEventFilter(forwarder);
  SetMessageSink([this](const std::string& text) { ShowMessageText(QString::fromStdString(text)); });
  // 3. The pictures.
  if (!LoadImages()) errorBox(this, "Error", "Couldn't read the board's images.");
  // 4. The panel's measures.
  panelHeight = panel_->PanelHeight();
  panelSpan = panel_->Span();
  // The longer side counts, so a board that is not square fits both ways. With 8 cells of 64
  // pixels, step 5 asks for 512 + 40 pixels plus the menu bar and the panel.
  const int cells = std::max(geometry.columns, geometry.rows);
  client_->setMinimumSize(std::max(panelSpan, kMinSquareSize * cells + 40),
                          kMinSquareSize * cells + panelHeight + 40);
  // 5. Room for the panel and a board of the current square size.
  resize(initialWidth, menuBar()->sizeHint().height() + panelHeight + cells * geometry.squareSize + 40);
  // 6.
  Layout();
  show();
  // 7. Menus.
  menu_->AddDynamicMenus(static_cast<int>(std::thread::hardware_concurrency()));
  AddMenuItems(*menu_);
  EnableEngineCommands(true);
  // 8.
  client_->repaint();
  // 9. The engine, with the window's limits.
  InstallEngineHooks();
  // The hooks are in place before the engine starts, so its first result already finds them. A
  // failed start is reported, but creation goes on and still returns true.
  if (!StartEngine(engine_)) errorBox(this, "Error", StartFailureText(engine_));
  depthLimit = engine_.settings.depthLimit;
  SetTimeLimit(1.0f);
  // 10.
  Board start;
  SetStartPosition(start);
  StartGame(start, true);
  // 11.
  ShowMessageText(QString::fromStdString(EngineReport(engine_)));
  created_ = true;
  return true;
}

void BoardWindow::Layout() {
  if (!panel_ || !client_) return;
  const int width = client_->width(), height = client_->height();
  if (width <= 0 || height <= 0 || panelHeight <= 0) return;
  // The panel keeps its full height and the board gets the rest: a client 640 high with a panel of
  // 100 leaves 540, and the panel starts at y = 540. A client lower than the panel gives 0, not a
  // negative height.
  const int boardHeight = std::max(0, height - panelHeight);
  panel_->setGeometry(0, boardHeight, width, panelHeight);
  panel_->PlaceControls(width);
  LayOutBoard(geometry, width, boardHeight);
  PublishSnapshot();
}

void BoardWindow::PublishSnapshot() {
  // Both values are copied under one lock, so another thread cannot read half of a change. A new
  // geometry or slide time reaches Snapshot only after the next call of this method.
  std::lock_guard<std::mutex> guard(snapshotLock_);
  snapshot_.geometry = geometry;
  snapshot_.animationSeconds = animationSeconds;
}

DrawingSnapshot BoardWindow::Snapshot() const {
  std::lock_guard<std::mutex> guard(snapshotLock_);
  return snapshot_;
}

// ---- Drawing ------------------------------------------------------------------------------

void BoardWindow::Redraw() {
  showPostedFrame_ = false;
  if (client_) client_->update();
}

QImage BoardWindow::ComposeCurrentFrame() {
  if (dragging && dragSource != kNoCell)
    return RenderBoard(engine_.board, dragSource, pointerX - dragOffsetX, pointerY - dragOffsetY);
  return RenderBoard(engine_.board, kNoCell, 0, 0);
}

void BoardWindow::PostFrame(QImage frame) {
  // The lambda holds its own QImage and runs on the GUI thread, so postedFrame_ needs no lock
  // although the caller may be on any thread.
  QMetaObject::invokeMethod(
      this,
      [this, frame = std::move(frame)] {
        postedFrame_ = frame;
        showPostedFrame_ = true;
        if (client_) client_->update();
      },
      Qt::QueuedConnection);
}

void BoardWindow::PaintClient(QPainter& painter) {
  painter.fillRect(client_->rect(), QColor(64, 64, 64));
  const QImage frame = showPostedFrame_ ? postedFrame_ : ComposeCurrentFrame();
  painter.drawImage(geometry.boardLeft, geometry.boardTop, frame);
}

void BoardWindow::PostRedraw() {
  QMetaObject::invokeMethod(
      this, [this] { Redraw(); }, Qt::QueuedConnection);
}

void BoardWindow::PostGameEnd(int winner) {
  QMetaObject::invokeMethod(
      this,
      [this, winner] {
        // Written before the state, so a thread that sees the new banner also sees its new start
        // time.
        bannerStart = NowMs();
        bannerState = winner;
        bannerTimer_.start();
        Redraw();
      },
      Qt::QueuedConnection);
}

void BoardWindow::OnBannerTimer() {
  // With a tick every 30 ms the limit is passed at about the 84th (2520 ms). The state is cleared
  // before the Redraw below, so that last frame has no banner.
  if (NowMs() - bannerStart.load() > 2500 && bannerState.load() != 2) {
    bannerState = 2;
    bannerTimer_.stop();
  }
  Redraw();
}

// True means a banner was up. It stays on the screen until the next redraw, which is left to the
// caller.
bool BoardWindow::EndBanner() {
  if (bannerState.load() == 2) return false;
  bannerState = 2;
  bannerTimer_.stop();
  return true;
}

// ---- Mouse ----------------------------------------------------------------------------------

void BoardWindow::BeginDrag(int cell, int x, int y) {
  // Only prepares a drag: dragging stays false until OnMouseMove sees enough movement, so a plain
  // click never lifts the piece.
  dragSource = cell;
  dragging = false;
  dropTarget = kNoCell;
  pressX = pointerX = x;
  pressY = pointerY = y;
  const PixelPoint centre = CellCentre(cell);
  // Where the piece was gripped, relative to its centre. A press at (110, 95) on a centre of (100,
  // 100) gives (10, -5); with the pointer at (150, 120) the piece is then drawn centred at (140,
  // 125), without a jump.
  dragOffsetX = x - centre.x;
  dragOffsetY = y - centre.y;
  // The client area keeps the mouse while the button is down (Qt's implicit grab).
}

void BoardWindow::OnDragMove() {
  // The square under the piece's centre counts, not the one under the pointer, so a piece held by
  // its edge drops where it is seen. Its own square is no target.
  const int cell = HitTest(pointerX - dragOffsetX, pointerY - dragOffsetY);
  dropTarget = cell == dragSource ? kNoCell : cell;
}

void BoardWindow::OnDrop(int /*from*/, int to) {
  // A drop equals a left click on the target square, so dragging and clicking share one way of
  // entering moves.
  if (to != kNoCell) OnSquareClick(to, 0);
}

void BoardWindow::ReleaseCapture() {
  // The other mouse handlers take kNoCell here as "no drag". The selection is left alone.
  dragSource = kNoCell;
  dragging = false;
  dropTarget = kNoCell;
}

void BoardWindow::OnLeftButtonDown(int x, int y) {
  client_->setFocus();
  // Clicks are refused while the computer is choosing its move, but a running analysis does not
  // block them.
  if (EngineBusy() && !analysisMode) return;
  const int cell = HitTest(x, y);
  if (cell == kNoCell) return;
  OnSquareClick(cell, 0);
  // Tested after OnSquareClick, which decides the selection: a drag starts only from a square that
  // the click left selected.
  if (!setupMode && cell == selectedSquare) BeginDrag(cell, x, y);
}

void BoardWindow::OnMouseMove(int x, int y, bool leftDown) {
  if (!leftDown || dragSource == kNoCell) return;
  if (!dragging) {
    // Shorter moves than the system's drag distance leave the press a click.
    if (std::abs(x - pressX) <= QApplication::startDragDistance() &&
        std::abs(y - pressY) <= QApplication::startDragDistance())
      return;
    // Stays set until ReleaseCapture, so returning to the press point does not make this a click
    // again. With a drag distance of 10, moving 10 pixels is still a click and 11 on either axis
    // gets here.
    dragging = true;
  }
  pointerX = x;
  pointerY = y;
  OnDragMove();
  Redraw();
}

void BoardWindow::OnLeftButtonUp(int x, int y) {
  client_->setFocus();
  if (dragSource == kNoCell) return;
  if (dragging) {
    // The release can lie beyond the last move event, so the target is worked out once more.
    pointerX = x;
    pointerY = y;
    OnDragMove();
    // Copied first, because ReleaseCapture clears both fields.
    const int source = dragSource, target = dropTarget;
    ReleaseCapture();
    if (source == selectedSquare && (!EngineBusy() || analysisMode)) OnDrop(source, target);
    // Read again, since OnDrop can change the selection. Redraw is then skipped, as it would
    // replace a posted frame with the plain position.
    if (source != selectedSquare) return;
  } else {
    ReleaseCapture();
  }
  Redraw();
}

void BoardWindow::OnRightButtonDown(int x, int y) {
  const int cell = HitTest(x, y);
  // Button 1 is the right one. No drag starts and EngineBusy is not asked, so such a check is up
  // to OnSquareClick.
  if (cell != kNoCell) OnSquareClick(cell, 1);
}

void BoardWindow::OnCaptureLost() {
  if (dragSource == kNoCell) return;
  ReleaseCapture();
  Redraw();
}

// ---- Panel and menus ------------------------------------------------------------------------

void BoardWindow::ShowMessageText(const QString& text) {
  if (!panel_) return;
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(
        this, [this, text] { ShowMessageText(text); }, Qt::QueuedConnection);
    return;
  }
  panel_->SetStatusText(text);
  // KORVEL_STATUS_FILE names a file that always holds the status text: for scripts and for the
  // tests that drive the real window from outside.
  static const QString statusFile = qEnvironmentVariable("KORVEL_STATUS_FILE");
  // The variable is read once per run. Each message replaces the whole file, and a file that
  // cannot be opened is passed over.
  if (!statusFile.isEmpty()) {
    QFile file(statusFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
  }
}

void BoardWindow::UpdateStatus() {
  std::string text;
  {
    std::lock_guard<std::mutex> guard(engine_.reportLock);
    text = StatusText(engine_, false);
    MoveList moves;
    GenerateMoves(engine_.board, moves);
    // A side without a legal move has lost, so White to move means that Red wins.
    if (moves.count == 0) text += engine_.board.sideToMove == kWhite ? "Red Wins\n" : "White Wins\n";
    text += engine_.lastReport;
  }
  ShowMessageText(QString::fromStdString(text));
  UpdateMoveCounter();
}

void BoardWindow::UpdateStatus(const std::string& engineText) {
  {
    std::lock_guard<std::mutex> guard(engine_.reportLock);
    // Emptied so that a later UpdateStatus() does not bring the old report back; engineText is
    // shown but not stored here.
    engine_.lastReport.clear();
  }
  std::string text = StatusText(engine_, false);
  MoveList moves;
  GenerateMoves(engine_.board, moves);
  if (moves.count == 0) text += engine_.board.sideToMove == kWhite ? "Red Wins\n" : "White Wins\n";
  ShowMessageText(QString::fromStdString(text + engineText));
  UpdateMoveCounter();
}

void BoardWindow::UpdateMoveCounter() {
  if (!panel_) return;
  const GameRecord& game = engine_.game;
  // Shifts the count when White starts, so that White's first ply fills a move alone: plies 1, 2,
  // 3 give moves 1, 2, 2. With Red starting they give 1, 1, 2.
  const int f = game.startPosition.sideToMove == kWhite ? 1 : 0;
  const int ply = game.currentPly;
  int recorded = 0;
  while (recorded < kMaxGameMoves && game.moves[recorded] != kNoMove) ++recorded;
  // The scan counts recorded moves even beyond the current ply, as after stepping back. From
  // kGameSlots on, the ply itself serves as the total.
  if (ply >= kGameSlots) recorded = ply;
  // Ply 0 needs its own case: with White starting, (0 + 1 + 1) / 2 would show move 1 before
  // anything was played.
  const int current = ply == 0 ? 0 : (ply + f + 1) / 2;
  const int total = recorded == 0 ? 0 : (recorded + f + 1) / 2;
  panel_->SetMoveCounter(current, total);
}

void BoardWindow::UpdateMenuMarks() {
  if (!menu_) return;
  MenuSettings settings;
  settings.depthLimit = depthLimit;
  settings.timeLimit = timeLimit;
  settings.analysis = analysisMode;
  settings.computerSide = engine_.computerSide.load();
  settings.hashMegabytes = engine_.table.SizeMegabytes();
  settings.threads = engine_.settings.Threads.load();
  settings.animationSeconds = animationSeconds;
  menu_->UpdateMarks(settings);
}

void BoardWindow::EnableEngineCommands(bool enabled) {
  if (menu_) menu_->EnableEngineCommands(enabled);
}

// ---- BoardClient ----------------------------------------------------------------------------

BoardClient::BoardClient(BoardWindow* window) : QWidget(window), window_(window) {
  setObjectName("BoardClient");
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, move events come only while a button is held.
  setMouseTracking(false);
  setCursor(Qt::ArrowCursor);
  // Qt no longer clears the background, so PaintClient has to cover the whole area; its fillRect
  // does.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardClient::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  window_->PaintClient(painter);
}

void BoardClient::resizeEvent(QResizeEvent*) {
  window_->Layout();
  update();
}

void BoardClient::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Stored before the handlers run, because OnSquareClick gets no modifiers of its own.
  window_->clickModifiers = event->modifiers();
  if (event->button() == Qt::LeftButton)
    window_->OnLeftButtonDown(p.x(), p.y());
  else if (event->button() == Qt::RightButton)
    window_->OnRightButtonDown(p.x(), p.y());
}

void BoardClient::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) window_->OnLeftButtonUp(p.x(), p.y());
}

void BoardClient::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Uses buttons(), the held ones; button() is empty for a move event.
  window_->OnMouseMove(p.x(), p.y(), event->buttons() & Qt::LeftButton);
}

void BoardClient::keyPressEvent(QKeyEvent* event) { window_->OnKey(event->key(), event->modifiers()); }

bool BoardClient::event(QEvent* event) {
  // Losing the window in the middle of a drag ends the drag, as losing the mouse capture would.
  if (event->type() == QEvent::WindowDeactivate) window_->OnCaptureLost();
  return QWidget::event(event);
}

}  // namespace korvel
