/*
 * Supplies the checkers side of the board window: board size, pictures, file filter, an extra menu
 * item and the frame itself. RenderBoard gathers the state to draw into a FrameRequest and can run
 * on the GUI thread or the animation's thread, which decides what it may read.
 */
#include "ui/checkers_window.h"

#include <QThread>

#include "platform/clock.h"
#include "search/engine.h"
#include "search/search_state.h"
#include "ui/check_menu.h"

namespace korvel {

CheckersWindow::CheckersWindow(Engine& engine) : BoardWindow(engine) {}

CheckersWindow::~CheckersWindow() {
  // The engine thread may be animating into this window: stop it while the window is whole.
  StopThinking();
  // Done here, while images_ and the overrides still exist, because the hooks are called on the
  // engine's threads.
  RemoveEngineHooks();
}

bool CheckersWindow::Create() {
  geometry.columns = geometry.rows = 8;
  initialWidth = 720;
  initialHeight = 710;
  geometry.squareSize = 64;
  return BoardWindow::Create();
}

bool CheckersWindow::LoadImages() { return images_.Load(); }

void CheckersWindow::ClearSelection() {
  partialJumps = 0;
  selectedSquare = kNoCell;
  hintSquare = kNoCell;
}

QString CheckersWindow::FileFilter() const { return "Checkers Game (*.pdn);;All Files (*)"; }

void CheckersWindow::AddMenuItems(CheckMenu& menu) {
  // Counts from zero along the bar: Game, Edit, Computer, Options, Developer.
  constexpr int kDeveloperMenu = 4;
  menu.InsertItem(kDeveloperMenu, 0, kShowEvalCommand, "Show &Eval\t(e)");
}

QImage CheckersWindow::RenderBoard(const Board& board, int heldCell, int hx, int hy) {
  FrameRequest request;
  request.board = board;
  // Off the GUI thread (the animation) the window's fields are read from its snapshot.
  const bool guiThread = QThread::currentThread() == thread();
  request.geometry = guiThread ? geometry : Snapshot().geometry;
  request.heldCell = heldCell;
  request.heldX = hx;
  request.heldY = hy;
  // These are mostly plain fields owned by the GUI thread, so a frame composed elsewhere leaves
  // them at the request's defaults.
  if (guiThread) {
    request.selectedCell = selectedSquare;
    request.hintCell = hintSquare;
    request.dropTarget = dropTarget;
    request.dragging = dragging;
    if (dragging) request.dragPath = DragPathCells();
  }
  // The move and banner values are atomics, readable from either thread.
  request.arrowMove = analysisBestMove.load();
  request.bannerWinner = bannerState.load();
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
  // bannerStart must come from the same monotonic clock: a start of 5000 and a now of 7250 give
  // 2.25 seconds.
  request.bannerSeconds = (now - bannerStart.load()) / 1000.0;
  return ComposeFrame(images_, arrow_, request);
}

}  // namespace korvel
