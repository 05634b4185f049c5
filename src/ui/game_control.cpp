// The window's side of a game: which side the computer plays, starting and stepping through
// games, telling the engine to think, stop or move at once, and bringing its move to the board.
//
// The two threads meet only through atomics, the engine's events and queued calls into the GUI
// thread. The GUI thread alone writes the engine's board and game record, and only while the
// engine is idle; the engine thread reads them while it searches and hands its move back as a
// queued call, so the board never changes under a paint.
#include <QMetaObject>
#include <QTimer>
#include <thread>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "platform/clock.h"
#include "platform/show_message.h"
#include "search/engine.h"
#include "ui/board_window.h"
#include "ui/check_menu.h"

namespace korvel {

namespace {

constexpr auto kStopWait = std::chrono::seconds(5);
constexpr float kAnalysisSeconds = 1e9f;
constexpr int kAnalysisDepth = 64;
constexpr int kRetryMs = 200;
constexpr const char* kBusyText = "The engine is still busy finishing its search; try again in a moment.";

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

bool BoardWindow::EngineBusy() const { return engine_.thinking.load() != 0 || computerMovePending_.load(); }

bool BoardWindow::StopThinking() {
  bool idle = true;
  if (engine_.thinking.load()) {
    stopRequested = true;
    engine_.stopSearch.store(1);
    // The engine thread never waits for this one, so plain sleeping cannot dead-lock.
    const auto start = Clock::now();
    while (engine_.thinking.load() && Clock::now() - start < kStopWait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    idle = engine_.thinking.load() == 0;
    stopRequested = false;
  }
  // A move the engine already handed over belongs to the position being left: drop it.
  ++searchTicket_;
  if (idle) computerMovePending_ = false;
  analysisBestMove = kNoMove;
  if (!idle) ShowMessageText(kBusyText);
  return idle;
}

void BoardWindow::OrderEngineSearch() {
  // The engine reads its limits while it searches, so they change only here, with it idle.
  engine_.analysisMode = analysisMode;
  engine_.settings.depthLimit = analysisMode ? kAnalysisDepth : depthLimit;
  engine_.settings.timeLimit = analysisMode ? kAnalysisSeconds : timeLimit;
  searchStartMs_ = NowMs();
  if (OrderSearch(engine_)) return;
  // The engine thread is still finishing an earlier search: say so and order again shortly,
  // unless the position or the mode has changed in the meantime.
  ShowMessageText(kBusyText);
  const std::uint64_t ticket = searchTicket_.load();
  const bool analysing = analysisMode;
  QTimer::singleShot(kRetryMs, this, [this, ticket, analysing] {
    if (ticket == searchTicket_.load() && analysing == analysisMode && !setupMode && !EngineBusy())
      OrderEngineSearch();
  });
}

void BoardWindow::StartAnalysisIfOn() {
  if (!analysisMode || setupMode || EngineBusy()) return;
  analysisBestMove = kNoMove;
  OrderEngineSearch();
}

void BoardWindow::StartGame(const Board& board, bool fresh) {
  if (!StopThinking()) return;
  if (!SetPosition(engine_, board, fresh)) {
    ShowMessageText(kBusyText);
    return;
  }
  EndBanner();
  if (!analysisMode) SetComputerSide(kComputerWhite);
  ClearSelection();
  UpdateStatus(std::string());
  Redraw();
  StartAnalysisIfOn();
}

void BoardWindow::GoToPly(int ply) {
  if (!StopThinking()) return;
  engine_.game.currentPly = std::max(0, ply);
  ReplayGame(engine_.game, engine_.board, std::span<std::uint64_t>(engine_.keyHistory, kKeyHistorySize));
  ClearSelection();
  EndBanner();
  UpdateStatus();
  Redraw();
  if (client_) client_->setFocus();
  StartAnalysisIfOn();
}

void BoardWindow::SetComputerSide(int side) {
  engine_.computerSide = static_cast<std::uint8_t>(side);
  UpdateMenuMarks();
}

void BoardWindow::SetDepthLimit(int plies) {
  depthLimit = plies;
  if (!analysisMode && !EngineBusy()) engine_.settings.depthLimit = plies;
  UpdateMenuMarks();
  UpdateStatus();
}

void BoardWindow::SetTimeLimit(float seconds) {
  timeLimit = seconds;
  if (!analysisMode && !EngineBusy()) engine_.settings.timeLimit = seconds;
  UpdateMenuMarks();
  UpdateStatus();
}

void BoardWindow::SetAnalysis(bool on) {
  if (analysisMode == on) return;
  if (!StopThinking()) return;
  if (on) {
    SetComputerSide(kComputerNobody);
    analysisMode = true;
    engine_.analysisMode = true;
    if (!setupMode && !EngineBusy()) StartAnalysisIfOn();
  } else {
    analysisMode = false;
    engine_.analysisMode = false;
    engine_.settings.depthLimit = depthLimit;
    engine_.settings.timeLimit = timeLimit;
  }
  UpdateMenuMarks();
  UpdateStatus();
  Redraw();
}

void BoardWindow::SetThreads(int threads) {
  korvel::SetThreads(engine_.settings, threads);
  if (analysisMode && engine_.thinking.load()) {
    // The helpers are started with each search, so the analysis starts again to use them.
    if (StopThinking() && analysisMode && !setupMode) StartAnalysisIfOn();
  }
  UpdateMenuMarks();
}

void BoardWindow::SetHashSize(int megabytes) {
  if (EngineBusy() && !analysisMode) {
    ShowMessageText("The hash size can't be changed while the computer is thinking.");
    return;
  }
  if (!StopThinking()) return;
  const int old = engine_.table.SizeMegabytes();
  if (engine_.table.Resize(megabytes)) {
    ShowMessageText(QString("Hash table : %1 MB\n").arg(megabytes));
  } else {
    engine_.table.Resize(old);
    ShowMessageText(
        QString("Couldn't allocate a %1 MB hash table, so it's still %2 MB.\n").arg(megabytes).arg(old));
  }
  UpdateMenuMarks();
  Redraw();
  StartAnalysisIfOn();
}

void BoardWindow::Go() {
  const bool wasAnalysing = analysisMode, wasSettingUp = setupMode;
  EndSetup();
  if (wasAnalysing && wasSettingUp) return;
  SetAnalysis(false);
  if (engine_.thinking.load()) {
    MoveNow(engine_);
  } else if (!computerMovePending_) {
    EnableEngineCommands(false);
    OrderEngineSearch();
  }
}

void BoardWindow::MoveNowCommand() {
  if (engine_.thinking.load()) MoveNow(engine_);
}

void BoardWindow::EndSetup() {
  if (!setupMode) return;
  Board board = engine_.board;
  RecomputeDerived(board);
  if (!SetPosition(engine_, board, true)) {
    ShowMessageText(kBusyText);
    return;
  }
  setupMode = false;
  UpdateStatus(std::string());
  Redraw();
  StartAnalysisIfOn();
}

void BoardWindow::PlayMove(Move move) {
  const int ply = engine_.game.currentPly;
  if (ply >= 0 && ply < kKeyHistorySize) engine_.keyHistory[ply] = engine_.board.hashKey;
  ApplyMove(engine_.board, move);
  AppendMove(engine_.game, move);
}

void BoardWindow::CheckGameEnd() {
  MoveList moves;
  GenerateMoves(engine_.board, moves);
  if (moves.count == 0) PostGameEnd(engine_.board.sideToMove == kBlack ? 1 : 0);
}

// ---- The engine's side --------------------------------------------------------------------

void BoardWindow::InstallEngineHooks() {
  EngineListener& listener = engine_.listener;
  listener.report = [this](const std::string& text) { ShowMessageText(QString::fromStdString(text)); };
  listener.analysisMove = [this](Move move) {
    if (analysisBestMove.exchange(move) != move) PostRedraw();
  };
  listener.searchStateChanged = [this](bool searching) {
    QMetaObject::invokeMethod(
        this, [this, searching] { EnableEngineCommands(!searching); }, Qt::QueuedConnection);
  };
  listener.moveFound = [this](Move move, int) { ApplyComputerMove(move, searchTicket_.load()); };
}

void BoardWindow::RemoveEngineHooks() {
  engine_.listener = EngineListener{};
  SetMessageSink(nullptr);
}

void BoardWindow::ApplyComputerMove(Move move, std::uint64_t ticket) {
  // On the engine thread. An instant reply without animation still shows for a moment.
  const DrawingSnapshot drawing = Snapshot();
  if (drawing.animationSeconds <= 0 && NowMs() - searchStartMs_.load() < 250)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  if (stopRequested) return;  // the user interrupted the computer
  computerMovePending_ = true;
  if (move != kNoMove) AnimateMove(engine_.board, move);
  QMetaObject::invokeMethod(
      this, [this, move, ticket] { ShowComputerMove(move, ticket); }, Qt::QueuedConnection);
}

void BoardWindow::ShowComputerMove(Move move, std::uint64_t ticket) {
  if (ticket != searchTicket_.load()) return;  // the position changed since the search began
  computerMovePending_ = false;
  hintSquare = kNoCell;
  if (move != kNoMove) {
    PlayMove(move);
    UpdateStatus();
    CheckGameEnd();
  }
  Redraw();
}

}  // namespace korvel
