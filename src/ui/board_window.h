#pragma once
// The generic board-game window: a grid of cells drawn in the upper part of the client area, the
// panel along the bottom, the menu bar on top; mouse selection and dragging, the engine
// hand-shake, the standard menu commands and keys. CheckersWindow fills in the game.
#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "board/board.h"
#include "board/move.h"
#include "ui/board_geometry.h"

namespace korvel {

struct Engine;
class BottomPanel;
class CheckMenu;
class BoardClient;

// The window's cross-thread view of where and how the board is drawn, for frames composed off
// the GUI thread.
struct DrawingSnapshot {
  BoardGeometry geometry;
  float animationSeconds = 0.25f;
};

class BoardWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit BoardWindow(Engine& engine);
  ~BoardWindow() override;

  // ---- Fields of the window ----
  BoardGeometry geometry;  // squareSize, boardLeft, boardTop, flipped, columns, rows
  bool setupMode = false;
  int initialWidth = 720, initialHeight = 710;
  int panelHeight = 0, panelSpan = 0;
  int selectedSquare = kNoCell;  // a cell
  int hintSquare = kNoCell;      // a cell
  float animationSeconds = 0.25f;
  std::atomic<bool> stopRequested{false};
  int depthLimit = 64;
  float timeLimit = 1.0f;
  std::atomic<bool> analysisMode{false};
  std::atomic<Move> analysisBestMove{kNoMove};
  std::atomic<int> bannerState{2};
  std::atomic<std::int64_t> bannerStart{0};  // milliseconds on the monotonic clock
  int dragSource = kNoCell;
  std::atomic<bool> dragging{false};
  int pressX = 0, pressY = 0, pointerX = 0, pointerY = 0;
  int dragOffsetX = 0, dragOffsetY = 0;
  int dropTarget = kNoCell;
  Qt::KeyboardModifiers clickModifiers;  // keys held with the latest mouse button press

  // ---- Operations (the checkers window overrides some) ----
  virtual void BeginDrag(int cell, int x, int y);
  virtual bool Create();
  virtual void Go();
  virtual void OnCommand(int id);
  virtual void SetComputerSide(int side);
  virtual void SetDepthLimit(int plies);
  virtual void SetTimeLimit(float seconds);
  virtual void CopyPosition() {}
  virtual void CopyTranscript() {}
  virtual void PastePosition() {}
  virtual void PasteTranscript() {}
  virtual void PasteGame() { PasteTranscript(); }
  virtual QString FileFilter() const { return QString(); }
  virtual void ShowEval(const Board&) {}
  virtual bool LoadImages() { return true; }
  virtual void ClearSelection() {}
  virtual void OnSquareClick(int /*cell*/, int /*button*/) {}
  virtual void OnDragMove();
  virtual void OnDrop(int from, int to);
  virtual void AnimateMove(const Board& /*board*/, Move /*move*/) {}
  virtual void AddMenuItems(CheckMenu& /*menu*/) {}
  virtual void OnKey(int key, Qt::KeyboardModifiers modifiers);
  void ShowTableEntry();
  void LoadGame();
  void SaveGame();
  void ChooseLevel();

  // Composes one frame of `board` with the piece on `heldCell` (kNoCell: none) drawn centred at
  // (hx, hy) in window pixels. Safe on any thread.
  virtual QImage RenderBoard(const Board& board, int heldCell, int hx, int hy) = 0;

  // ---- Layout and drawing ----
  void Layout();
  int HitTest(int x, int y) const { return korvel::HitTest(geometry, x, y); }
  PixelPoint CellCentre(int cell) const { return korvel::CellCentre(geometry, cell); }
  // Shows a new frame of the current position (composed when the client area paints).
  void Redraw();
  // The frame Redraw shows now, composed at once: the game's board with the held piece.
  QImage ComposeCurrentFrame();
  // Shows a frame composed elsewhere (the animation) until the next Redraw. Any thread.
  void PostFrame(QImage frame);

  // ---- Game control ----
  bool StopThinking();
  void StartAnalysisIfOn();
  void StartGame(const Board& board, bool fresh);
  void GoToPly(int ply);
  void SetAnalysis(bool on);
  void SetThreads(int threads);
  void SetHashSize(int megabytes);
  void EndSetup();
  void CheckGameEnd();
  void MoveNowCommand();
  // Plays a whole move on the engine's board and records it with the key of the position it left.
  void PlayMove(Move move);
  // True while the computer's move is being searched for or is on its way to the board: the
  // position must not be touched then.
  bool EngineBusy() const;
  // Asks the engine for a move or an analysis of the current board with the window's limits.
  void OrderEngineSearch();

  // ---- Panel and menus ----
  void UpdateStatus();                               // with the engine text remembered
  void UpdateStatus(const std::string& engineText);  // with a new engine text
  void UpdateMoveCounter();
  void UpdateMenuMarks();
  void EnableEngineCommands(bool enabled);
  void ShowMessageText(const QString& text);

  BottomPanel* panel() const { return panel_; }
  CheckMenu* menu() const { return menu_; }
  BoardClient* client() const { return client_; }
  Engine& engine() { return engine_; }
  DrawingSnapshot Snapshot() const;

  // The modal error box; tests replace it so nothing waits for a click.
  static std::function<void(QWidget* parent, const QString& title, const QString& text)> errorBox;
  // The open and save dialogs: a chosen path, or an empty text when the user cancelled. Tests
  // replace it so nothing waits for a choice.
  static std::function<QString(QWidget* parent, bool save, const QString& filter)> fileDialog;
  // Runs the level dialog; false when cancelled. Tests replace it the same way.
  static std::function<bool(QWidget* parent, int& depth, float& seconds, bool& setTime)> levelDialog;

  // ---- Events from the client area ----
  void PaintClient(QPainter& painter);
  void OnLeftButtonDown(int x, int y);
  void OnLeftButtonUp(int x, int y);
  void OnRightButtonDown(int x, int y);
  void OnMouseMove(int x, int y, bool leftDown);
  void OnCaptureLost();
  void OnBannerTimer();
  // The two messages other threads send: the analysis's move changed; the game ended.
  void PostRedraw();
  void PostGameEnd(int winner);

 protected:
  void ReleaseCapture();
  void PublishSnapshot();
  // Engine hooks, called on the engine's threads.
  void InstallEngineHooks();
  void RemoveEngineHooks();
  virtual void ApplyComputerMove(Move move, std::uint64_t ticket);
  void ShowComputerMove(Move move, std::uint64_t ticket);
  bool EndBanner();

  Engine& engine_;
  BottomPanel* panel_ = nullptr;
  CheckMenu* menu_ = nullptr;
  BoardClient* client_ = nullptr;
  QTimer bannerTimer_;
  QImage postedFrame_;  // the animation's latest frame, shown instead of the position
  bool showPostedFrame_ = false;
  mutable std::mutex snapshotLock_;
  DrawingSnapshot snapshot_;
  std::atomic<std::uint64_t> searchTicket_{0};    // changes whenever a search result must be dropped
  std::atomic<bool> computerMovePending_{false};  // found by the engine, not yet on the board
  std::atomic<std::int64_t> searchStartMs_{0};    // when the last search was ordered
  bool created_ = false;
};

// The client area: paints the board and hands mouse, key and resize events to the window.
class BoardClient : public QWidget {
  Q_OBJECT
 public:
  explicit BoardClient(BoardWindow* window);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  BoardWindow* window_;
};

}  // namespace korvel
