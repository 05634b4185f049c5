#include "ui/window/checkers_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <thread>
#include <utility>

#include "game_records/pdn_move_text.h"
#include "platform/show_message.h"
#include "search/engine.h"
#include "settings/program_name.h"
#include "search/engine_report.h"
#include "search/search_state.h"
#include "ui/board/result_banner.h"
#include "ui/game/draw_offer.h"
#include "ui/game/search_link.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/game_heading.h"
#include "ui/panels/move_column.h"
#include "ui/window/analysis_lines.h"
#include "ui/window/analysis_tools.h"
#include "ui/window/check_menu.h"
#include "ui/window/collection_tools.h"
#include "ui/window/game_files.h"
#include "ui/window/play_tools.h"
#include "ui/window/window_memory.h"
#include "ui/window/window_texts.h"

namespace korvel {

namespace {

constexpr const char* kWindowTitle = kProgramBanner;
constexpr int kSideColumn = 1;
constexpr int kPanelRow = 1;

// Left and right arrows step through the game even while a panel button has the focus.
class ArrowKeyForwarder : public QObject {
 public:
  explicit ArrowKeyForwarder(CheckersWindow* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
        window_->OnKey(key->key(), key->modifiers());
        return true;
      }
    }
    return QObject::eventFilter(target, event);
  }

 private:
  CheckersWindow* window_;
};

}  // namespace

CheckersWindow::CheckersWindow(Engine& engine, const WindowServices& services)
    : engine_(engine),
      services_(services),
      searches_(std::make_unique<SearchLink>(engine)),
      controller_(std::make_unique<GameController>(engine, *searches_)) {
  setObjectName("CheckersWindow");
  controller_->SetClockTime(services.clock);
}

CheckersWindow::~CheckersWindow() {
  // Nothing the search still sends may reach a window that is going away; the controller stops
  // it without waiting.
  SetMessageSink(nullptr);
  controller_->disconnect(this);
  // A job still running searches through the link: it ends before the link does.
  delete analysisTools_;
  analysisTools_ = nullptr;
  delete drawOffer_;
  drawOffer_ = nullptr;
  // The board view draws from the controller: it goes first.
  delete takeCentralWidget();
}

// ---- Creation and layout ----------------------------------------------------------------------

bool CheckersWindow::Create() {
  setWindowTitle(kWindowTitle);
  EnsurePictureResources();
  setWindowIcon(QIcon(":/pictures/korvel.png"));

  // The board with room beside it, and the panel below both.
  auto* central = new QWidget(this);
  central->setObjectName("CentralArea");
  layout_ = new QGridLayout(central);
  layout_->setObjectName("CentralLayout");
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  view_ = new BoardView(*controller_, images_, central);
  panel_ = new BottomPanel(central);
  column_ = new MoveColumn(*controller_, central);
  layout_->addWidget(view_, 0, 0);
  layout_->addWidget(column_, 0, kSideColumn + besideCount_++);
  layout_->addWidget(panel_, kPanelRow, 0, 1, -1);
  layout_->setRowStretch(0, 1);
  layout_->setColumnStretch(0, 1);
  setCentralWidget(central);
  memory_ = std::make_unique<WindowMemory>(services_, engine_, *controller_, *view_, *this);
  menu_ = new CheckMenu(menuBar(), static_cast<int>(std::thread::hardware_concurrency()));
  files_ = new GameFileCommands(*this, *controller_, *memory_, services_);
  files_->AddRecentGamesMenu(menu_->actions().gameMenu, menu_->actions().saveGame);
  connect(files_, &GameFileCommands::Message, this, [this](const QString& text) { ShowMessageText(text); });
  connect(files_, &GameFileCommands::Replacing, this, [this] { ClearForNewGame(); });
  connect(files_, &GameFileCommands::FileKept, this, [this](const QString& path) {
    titleFile_ = path;
    titleGame_ = controller_->GameNumber();
    FollowTitle();
  });
  AddSetupSideControls();
  AddMoveField();
  ConnectCommands();

  auto* forwarder = new ArrowKeyForwarder(this);
  for (QPushButton* button : panel_->findChildren<QPushButton*>()) button->installEventFilter(forwarder);
  connect(view_, &BoardView::KeyPressed, this, [this](int key, Qt::KeyboardModifiers modifiers) { OnKey(key, modifiers); });
  connect(view_, &BoardView::Message, this, [this](const QString& text) { ShowMessageText(text); });
  SetMessageSink([this](const std::string& text) { ShowMessageText(QString::fromStdString(text)); });

  GameController& game = *controller_;
  connect(&game, &GameController::PositionChanged, this, [this] {
    UpdateStatus();
    FollowGame();
    view_->update();
  });
  connect(&game, &GameController::StateChanged, this, [this] {
    OnStateChanged();
    FollowGame();
  });
  connect(column_, &MoveColumn::plyClicked, this, [this](int ply) {
    ShowPly(ply);
    view_->setFocus();
  });
  connect(&game, &GameController::Reported, this, [this](const SearchReport& report) { OnReport(report); });
  connect(&game, &GameController::ComputerMoved, this, [this](Move move, const Board& before) {
    // The search's lines speak on for the position its move led to; a book move had none.
    const bool searched = engineTextPosition_ + 1 == controller_->PositionSerial();
    SetEngineText(controller_->LastMoveFromBook() ? "Book move: " + PdnMoveText(move) + "\n"
                  : searched                      ? engineText_
                                                  : std::string());
    view_->hintSquare = kNoCell;
    view_->AnimateMove(before, move);
  });
  connect(&game, &GameController::GameOver, this,
          [this](const GameEnd& end) {
            view_->ShowBannerFor(controller_->board(), end, QString::fromStdString(TurnOf(*controller_).detail));
          });
  connect(&game, &GameController::Message, this, [this](const QString& text) { ShowMessageText(text); });
  connect(&game, &GameController::Resigned, this, [this](int side) {
    view_->ShowBanner(side == kBlack ? kWhite : kBlack, {}, QString::fromStdString(TurnOf(*controller_).detail));
    UpdateStatus();
  });
  connect(&game, &GameController::HintReady, this, [this](Move move) {
    const std::string hint = move == kNoMove ? "No hint: the engine found no move.\n"
                                             : "Hint: " + PdnMoveText(move) + "  (the green arrow; nothing is played)\n";
    ShowMessageText(QString::fromStdString(hint) + panel_->StatusText());
    view_->update();
  });
  connect(&game, &GameController::EngineStarted, this, [this](bool ok, const QString& failure) {
    if (!ok) {
      services_.errorBox(this, "Error", failure);
      ShowMessageText(failure);
      return;
    }
    ShowMessageText(QString::fromStdString(EngineReport(engine_)));
    // An engine started before this window (the tests') keeps its table: ask for the size.
    if (recalledHash_ > 0 && controller_->HashMegabytes() != recalledHash_) controller_->ResizeHash(recalledHash_);
    recalledHash_ = 0;
    OpenStartFiles();
  });
  // After the column's own connections, so that the marks follow the list's refill.
  analysisTools_ = new AnalysisTools(*this, *column_, game, *searches_, services_);
  connect(analysisTools_, &AnalysisTools::Message, this, [this](const QString& text) { ShowMessageText(text); });
  collectionTools_ = new CollectionTools(*this, game, engine_);
  playTools_ = new PlayTools(*this, services_);
  connect(playTools_, &PlayTools::Message, this, [this](const QString& text) { ShowMessageText(text); });
  analysisLines_ = new AnalysisLines(*this, *column_, game, *view_, menu_->actions().computerMenu);
  connect(analysisLines_, &AnalysisLines::Message, this, [this](const QString& text) { ShowMessageText(text); });
  drawOffer_ = new DrawOffer(game, *searches_, this);
  connect(drawOffer_, &DrawOffer::Message, this, [this](const QString& text) { ShowAboveReports(text); });
  connect(drawOffer_, &DrawOffer::Accepted, this, [this] { view_->ShowBanner(kDrawBanner); });

  if (!LoadImages()) services_.errorBox(this, "Error", "Couldn't read the board's images.");
  // Room for the panel, a board of 64-pixel squares with its margin, and the move column.
  resize(720 + column_->sizeHint().width(), menuBar()->sizeHint().height() + panel_->PanelHeight() + 8 * 64 + 40);
  game.SetTimeLimit(1.0f);
  recalledHash_ = memory_->Recall();
  show();
  Board start;
  SetStartPosition(start);
  game.NewGame(start, true);
  OnStateChanged();
  // The board is painted before the engine has started; it starts beside the window.
  view_->repaint();
  ShowMessageText("Starting the engine ...");
  game.StartEngine();
  return true;
}

void CheckersWindow::AddBeside(QWidget* widget) {
  layout_->addWidget(widget, 0, kSideColumn + besideCount_++);
  // The panel spans every column, the new one too.
  layout_->removeWidget(panel_);
  layout_->addWidget(panel_, kPanelRow, 0, 1, -1);
}

void CheckersWindow::FollowGame() {
  FollowTitle();
  AnnounceFinishedGame();
  if (!column_) return;
  column_->Follow();
  WriteStatusFile();
}

void CheckersWindow::AnnounceFinishedGame() {
  const GameController& game = *controller_;
  if (game.GameNumber() == announcedGame_) return;
  announcedGame_ = game.GameNumber();
  // A game put on the board finished (a loaded game that ended in a resignation, say) says so
  // as a game that ends here does: the banner with the result and how it came.
  if (!game.Finished() || game.SetupMode()) return;
  const GameEnd end = game.End();
  const GameResult result = end.Over() ? end.result : game.game().result.value_or(GameResult::kDraw);
  const QString reason = QString::fromStdString(TurnOf(game).detail);
  view_->ShowBanner(result == GameResult::kDraw ? kDrawBanner : result == GameResult::kWhiteWins ? kWhite : kBlack,
                    {}, reason);
}

void CheckersWindow::FollowTitle() {
  const bool named = !titleFile_.isEmpty() && titleGame_ == controller_->GameNumber();
  // "game2.pdn — Korvel Checkers 2.4 avx2", as desktop programs name their document.
  const QString title = named ? QFileInfo(titleFile_).fileName() + " \u2014 " + kWindowTitle : QString(kWindowTitle);
  if (windowTitle() != title) setWindowTitle(title);
}

bool CheckersWindow::LoadImages() { return images_.Load(); }

void CheckersWindow::OpenStartFiles() {
  const QStringList paths = std::exchange(startFiles_, {});
  if (paths.isEmpty()) return;
  // Only a file is opened: a text that is no file's name (a position, say) is not guessed at,
  // and Load Game's own message says the file cannot be read.
  files_->LoadFrom(paths.first());
  if (paths.size() > 1)
    ShowMessageText(panel_->StatusText() + "\nOpened only " + QFileInfo(paths.first()).fileName() +
                    ": one game file at a time (" + QString::number(paths.size() - 1) + " more named).");
}

void CheckersWindow::ClearForNewGame() {
  view_->ClearSelection();
  view_->EndBanner();
  engineText_.clear();
}

void CheckersWindow::closeEvent(QCloseEvent* event) {
  if (!files_->ConfirmDrop("closing Korvel")) {
    event->ignore();
    return;
  }
  memory_->RememberOnClose();
  QMainWindow::closeEvent(event);
}

// ---- Texts ------------------------------------------------------------------------------------

void CheckersWindow::ShowMessageText(const QString& text) {
  if (!panel_) return;
  if (QThread::currentThread() != thread()) {
    // A message of the core from another thread (the engine's start): shown on this one.
    QMetaObject::invokeMethod(this, [this, text] { ShowMessageText(text); }, Qt::QueuedConnection);
    return;
  }
  composedShown_ = false;
  panel_->SetStatusText(text);
  WriteStatusFile();
}

void CheckersWindow::ShowComposedStatus(const std::string& text) {
  ShowMessageText(QString::fromStdString(text));
  composedShown_ = true;
}

void CheckersWindow::WriteStatusFile() {
  // For scripts and for the tests that drive the real window from outside: the status text, then
  // a last line with the turn as the column beside the board says it.
  static const QString statusFile = qEnvironmentVariable("KORVEL_STATUS_FILE");
  if (statusFile.isEmpty() || !panel_) return;
  // Before the turn, the game's players and event when its tags name them, as over the list.
  QString text = panel_->StatusText();
  const QString heading = GameHeadingText(controller_->game().tags);
  if (!heading.isEmpty()) text += "\nGame: " + QString(heading).replace('\n', "; ");
  if (column_) text += "\nTurn: " + column_->turnLabel()->text() + "; " + column_->turnDetailLabel()->text();
  QFile file(statusFile);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
}

void CheckersWindow::UpdateStatus() {
  const GameController& game = *controller_;
  const StatusLimits limits{game.Analysing(), game.SearchDepth(), game.TimeLimit()};
  searchingShown_ = false;
  shownLimits_ = limits;
  // The status belongs to the shown position and to what happens now: set-up says how it works,
  // a finished game how it ended, and a search's lines stand only at the position they speak of.
  std::string text = StatusLine(game.board(), limits, false);
  std::string ending = game.SetupMode() ? "" : GameEndLine(game.board(), game.End());
  if (game.ResignedSide() >= 0) ending = game.ResignedSide() == kBlack ? "Red resigned : White Wins\n" : "White resigned : Red Wins\n";
  if (game.EndedBy() == PlayersEnd::kAgreement) ending = "Draw agreed : 1/2-1/2\n";
  if (game.EndedBy() == PlayersEnd::kUnsaid && game.game().result) {
    const GameResult result = *game.game().result;
    ending = std::string("As recorded : ") + ResultText(result) + " : " +
             (result == GameResult::kDraw ? "Draw\n" : result == GameResult::kWhiteWins ? "White Wins\n" : "Red Wins\n");
  }
  if (game.LostOnTimeSide() >= 0)
    ending = game.LostOnTimeSide() == kBlack ? "Red lost on time : White Wins\n" : "White lost on time : Red Wins\n";
  if (game.SetupMode())
    text = kSetupText;  // how set-up works, alone: no limits and no verdict apply to it
  else if (!ending.empty())
    text += ending;
  else if (!engineText_.empty() && engineTextPosition_ == game.PositionSerial())
    text += engineText_;
  else
    text += ShownMoveNote(game.game(), game.RecordedMoves());
  ShowComposedStatus(text);
  UpdateMoveCounter();
}

void CheckersWindow::UpdateStatus(const std::string& engineText) {
  SetEngineText(engineText);
  UpdateStatus();
}

void CheckersWindow::SetEngineText(const std::string& text) {
  engineText_ = text;
  engineTextPosition_ = controller_->PositionSerial();
}

void CheckersWindow::OnReport(const SearchReport& report) {
  if (report.id != reportedSearch_) {
    reportedSearch_ = report.id;
    reportText_.Reset();
  }
  const GameController& game = *controller_;
  SetEngineText(reportText_.Lines(report, game.ComputerSide()));
  searchingShown_ = report.inProgress;
  const StatusLimits limits{game.Analysing(), game.SearchDepth(), game.TimeLimit()};
  shownLimits_ = limits;
  const std::string note = report.id == notedSearch_ ? thinkingNote_ : std::string();
  ShowComposedStatus(note + StatusLine(game.board(), limits, report.inProgress) + engineText_);
  view_->update();  // the analysis arrow follows the report
}

void CheckersWindow::UpdateMoveCounter() {
  if (!panel_) return;
  const GameRecord& record = controller_->game();
  const int f = record.startPosition.sideToMove == kWhite ? 1 : 0;
  const int ply = record.currentPly;
  const int recorded = controller_->RecordedMoves();
  const int current = ply == 0 ? 0 : (ply + f + 1) / 2;
  const int total = recorded == 0 ? 0 : (recorded + f + 1) / 2;
  panel_->SetMoveCounter(current, total);
}

void CheckersWindow::OnStateChanged() {
  UpdateMenuMarks();
  // A search that stopped leaves its lines, not its searching mark; the first line follows the
  // mode and the limits.
  const GameController& now = *controller_;
  const StatusLimits limits{now.Analysing(), now.SearchDepth(), now.TimeLimit()};
  if (composedShown_ && ((searchingShown_ && !now.Searching()) || !(limits == shownLimits_))) UpdateStatus();
  const GameController& game = *controller_;
  EngineCommandState state;
  state.ready = game.EngineReady();
  state.thinking = game.Thinking();
  state.tableBusy = game.TableBusy();
  menu_->EnableEngineCommands(state);
  panel_->Button(kGoButton)->setEnabled(state.ready);
}

void CheckersWindow::UpdateMenuMarks() {
  if (!menu_) return;
  const GameController& game = *controller_;
  MenuSettings settings;
  settings.depthLimit = game.DepthLimit();
  settings.timeLimit = game.TimeLimit();
  settings.analysis = game.Analysing();
  settings.computerSide = game.ComputerSide();
  settings.hashMegabytes = game.HashMegabytes();
  settings.threads = game.Threads();
  settings.animationSeconds = view_->animationSeconds;
  settings.squareNumbers = view_->squareNumbers;
  settings.flipped = view_->geometry.flipped;
  settings.level = game.Level();
  menu_->UpdateMarks(settings);
  if (playTools_) playTools_->Follow();
  memory_->Remember();
}

}  // namespace korvel
