#pragma once
// Driving the window as a person would: mouse presses, moves and releases on the board's cells,
// keys, and waiting for the engine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "board/movegen.h"
#include "search/engine.h"
#include "ui/board/board_frame.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/move_column.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "ui/window/window_services.h"

namespace korvel::testing {

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, buttons, modifiers);
  QApplication::sendEvent(widget, &event);
}

inline QPoint CentreOf(const CheckersWindow& window, int cell) {
  const PixelPoint centre = window.view()->CellCentre(cell);
  return {centre.x, centre.y};
}

inline void ClickCell(CheckersWindow& window, int cell, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPoint p = CentreOf(window, cell);
  SendMouse(window.view(), QEvent::MouseButtonPress, p, button, button, modifiers);
  SendMouse(window.view(), QEvent::MouseButtonRelease, p, button, Qt::NoButton, modifiers);
}

// Presses on `from`, moves through the centres of `through` in small steps, releases on the last.
inline void DragCells(CheckersWindow& window, int from, const std::vector<int>& through) {
  QPoint at = CentreOf(window, from);
  SendMouse(window.view(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  for (const int cell : through) {
    const QPoint to = CentreOf(window, cell);
    for (int step = 1; step <= 8; ++step) {
      const QPoint p = at + (to - at) * step / 8;
      SendMouse(window.view(), QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    }
    at = to;
  }
  SendMouse(window.view(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

inline void PressKey(CheckersWindow& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window.view(), static_cast<Qt::Key>(key), modifiers);
}

// What the window asks of its surroundings, for the tests: no dialog may wait for a click, so
// one that a test does not expect fails it (a test that expects one gives its own answer); a
// game left unsaved goes without a question; the user's settings are never read or written (the
// tests of remembered settings give the window a store of their own).
inline WindowServices TestServices() {
  WindowServices services;
  services.errorBox = [](QWidget*, const QString& title, const QString& text) {
    ADD_FAILURE() << "unexpected error box: " << title.toStdString() << ": " << text.toStdString();
  };
  services.fileDialog = [](QWidget*, bool save, const QString&, const QString&) {
    ADD_FAILURE() << "unexpected " << (save ? "save" : "open") << " dialog";
    return QString();
  };
  services.levelDialog = [](QWidget*, int&, float&, bool&) {
    ADD_FAILURE() << "unexpected level dialog";
    return false;
  };
  services.gameChooser = [](QWidget*, const QString&, const std::vector<PdnGameEntry>&) {
    ADD_FAILURE() << "unexpected game chooser";
    return -1;
  };
  services.unsavedPrompt = [](QWidget*, const QString&) { return UnsavedChoice::kDiscard; };
  // New Game as OK takes it: the dialog's choice as it opens (the colour the player has, the
  // level and the clock chosen last). A test of the dialog's choices gives its own answer.
  services.newGameDialog = [](QWidget*, NewGameChoice&) { return true; };
  services.confirmBox = [](QWidget*, const QString& title, const QString&) {
    ADD_FAILURE() << "unexpected question: " << title.toStdString();
    return false;
  };
  services.rememberSettings = false;
  return services;
}

// Runs `change` of the engine's shared state on its search thread, behind the search a closed
// window stopped but the thread may still be finishing (which reads that state), and waits for
// it; on this thread when no search thread runs.
inline void OnSearchThread(const std::function<void()>& change) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> changed = done->get_future();
  if (!PostJob(engine, [change, done] {
        change();
        done->set_value();
      })) {
    change();
    return;
  }
  changed.wait();
}

// The window tests watch the search, and a book move is played without one: they start from an
// empty book (the built-in book has tests of its own).
inline void StartWithoutBook() {
  OnSearchThread([] { engine.book = std::make_unique<OpeningBook>(); });
}

// The engine outlives every window of a test program: each test leaves its thread count as it
// found it, so the next window starts from the defaults.
inline void RestoreEngineSettings() {
  OnSearchThread([] {
    engine.settings.depthLimit = 64;
    engine.settings.timeLimit = 2.0f;
    SetThreads(engine.settings, 1);
  });
}

// The engine starts beside the window: true once it is ready.
inline bool WaitUntilReady(CheckersWindow& window, int milliseconds = 60000) {
  return QTest::qWaitFor([&] { return window.controller().EngineReady(); }, milliseconds);
}

// True once no search runs and no move slides across the board.
inline bool WaitUntilIdle(CheckersWindow& window, int milliseconds = 20000) {
  return QTest::qWaitFor(
      [&] { return !window.controller().Searching() && !window.view()->Animating(); }, milliseconds);
}

// The position and the game the window shows.
inline const Board& Shown(const CheckersWindow& window) { return window.controller().board(); }
inline const GameRecord& Record(const CheckersWindow& window) { return window.controller().game(); }

inline std::vector<Move> LegalMoves(const Board& board) {
  MoveList list;
  GenerateMoves(board, list);
  std::vector<Move> moves;
  for (int i = 0; i < list.count; ++i) moves.push_back(list.moves[i]);
  return moves;
}

// Enters a legal move by clicks (the piece, then each landing square) or by one drag.
inline void EnterMove(CheckersWindow& window, Move move, bool byDrag) {
  const int from = CellOfBit(MoveFrom(move));
  const std::vector<int> landings = MoveLandingCells(move);
  if (byDrag) {
    DragCells(window, from, landings);
  } else {
    ClickCell(window, from);
    for (const int cell : landings) ClickCell(window, cell);
  }
}

// A picture of the whole window with squares of `squareSize` pixels, saved as
// KORVEL_ARTEFACTS/<name>_<size>.png.
inline void SaveWindowScreen(CheckersWindow& window, const QString& name, int squareSize) {
  const int boardSide = 8 * squareSize + 40;
  window.resize(boardSide + window.moveColumn()->width(),
                window.menuBar()->height() + window.panel()->height() + boardSide);
  QApplication::processEvents();
  ASSERT_EQ(window.view()->geometry.squareSize, squareSize);
  QDir().mkpath(KORVEL_ARTEFACTS);
  window.grab().save(QString(KORVEL_ARTEFACTS "/%1_%2.png").arg(name).arg(squareSize));
}

// A window against the computer at full depth and 0.05 s a move, no book and no animation: the
// set-up the play, player and input tests share.
class QuickGameWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<CheckersWindow>(engine, services);
    ASSERT_TRUE(window->Create());
    ASSERT_TRUE(WaitUntilReady(*window));
    StartWithoutBook();
    window->menu()->actions().animationOff->trigger();
    window->menu()->actions().depths[12]->trigger();  // full depth: the time decides
    window->menu()->actions().times[0]->trigger();        // 0.05 s a move
    QApplication::processEvents();
  }
  void TearDown() override {
    window->controller().StopSearch();
    window.reset();
    RestoreEngineSettings();
  }

  WindowServices services = TestServices();
  std::unique_ptr<CheckersWindow> window;
};

}  // namespace korvel::testing
