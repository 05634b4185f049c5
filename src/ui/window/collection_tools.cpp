/*
 * Keeps the list of open game collections, each with its own window and menu item, and links them
 * to the board and the opening explorer. A chosen path goes through a background job, whose
 * finished handler hands the loaded collection to Add. Add and CloseCollections change open_ and
 * then call FollowCollections, so that the explorer and the enabled commands match the list. A
 * game chosen in a collection's window is read anew from its text, and the window's file commands
 * ask about unsaved moves before it replaces the game on the board.
 */
#include "ui/window/collection_tools.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include "game_records/game_file.h"
#include "game_records/pdn_reader.h"
#include "search/engine.h"
#include "ui/board/board_view.h"
#include "ui/game/game_controller.h"
#include "ui/jobs/background_job.h"
#include "ui/jobs/collection_open_job.h"
#include "ui/panels/opening_explorer.h"
#include "ui/window/checkers_window.h"
#include "ui/window/collection_window.h"
#include "ui/window/game_files.h"
#include "ui/window/quiet_icons.h"
#include "ui/window/window_memory.h"

namespace korvel {
namespace {

// The Help menu stays last in the bar; the Collections menu goes before it.
void InsertBeforeHelp(QMenuBar* bar, QMenu* menu) {
  // The menu is found by its object name, not its title; without a match the new menu is appended
  // to the bar.
  for (QAction* action : bar->actions())
    if (action->menu() && action->menu()->objectName() == "HelpMenu") {
      bar->insertMenu(action, menu);
      return;
    }
  bar->addMenu(menu);
}

// A missing name shows as "?": black "A" with no white tag gives "A - ?".
QString Players(const CollectionGame& game) {
  const GameTags& tags = game.entry.tags;
  const QString black = tags.black.empty() ? "?" : QString::fromStdString(tags.black);
  const QString white = tags.white.empty() ? "?" : QString::fromStdString(tags.white);
  return black + " - " + white;
}

}  // namespace

// The order matters at the end: FollowCollections uses explorer_, searchAction_ and closeAction_,
// so it runs once all three exist.
CollectionTools::CollectionTools(CheckersWindow& window, GameController& controller, Engine& engine)
    : QObject(&window), window_(window), controller_(controller), engine_(engine) {
  setObjectName("CollectionTools");
  chooseFile = [this](QWidget* parent) {
    // The folder is remembered once the collection has opened.
    QFileDialog dialog(parent, "Open Collection", window_.memory()->DialogFolder(),
                       "Checkers Games (*.pdn);;All Files (*)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    QuietenFileList(dialog);
    // An empty string stands for a cancelled dialog; OpenCollection then does nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  };

  menu_ = new QMenu("&Collections", window_.menuBar());
  menu_->setObjectName("CollectionsMenu");
  InsertBeforeHelp(window_.menuBar(), menu_);
  openAction_ = menu_->addAction("&Open Collection...", this, &CollectionTools::OpenCollection);
  openAction_->setObjectName("openCollectionAction");
  openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  searchAction_ = menu_->addAction("&Search Position in Collections", this, &CollectionTools::SearchPosition);
  searchAction_->setObjectName("searchPositionAction");
  searchAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  explorerAction_ = menu_->addAction("Opening &Explorer");
  explorerAction_->setObjectName("explorerAction");
  explorerAction_->setCheckable(true);
  explorerAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  connect(explorerAction_, &QAction::triggered, this, &CollectionTools::ShowExplorer);
  listSeparator_ = menu_->addSeparator();
  closeAction_ = menu_->addAction("&Close Collections", this, &CollectionTools::CloseCollections);
  closeAction_->setObjectName("closeCollectionsAction");

  explorer_ = new OpeningExplorer(controller_);
  window_.AddBeside(explorer_);
  explorer_->hide();
  connect(explorer_, &OpeningExplorer::moveChosen, this, &CollectionTools::PlayExplorerMove);
  // A hidden explorer isn't kept up to date; ShowExplorer calls Follow when it shows it again,
  // which makes up for the changes missed.
  for (auto signal : {&GameController::PositionChanged, &GameController::StateChanged})
    connect(&controller_, signal, this, [this] {
      if (explorer_ && explorer_->isVisible()) explorer_->Follow();
    });
  connect(&controller_, &GameController::EngineStarted, this, [this](bool ok) {
    if (ok && explorer_) explorer_->SetBook(engine_.book.get());
  });
  // An engine that is ready by now may have sent EngineStarted before the connection above, so its
  // book is handed over here as well.
  if (controller_.EngineReady()) explorer_->SetBook(engine_.book.get());
  FollowCollections();
}

CollectionTools::~CollectionTools() = default;

void CollectionTools::OpenCollection() {
  const QString path = chooseFile(&window_);
  if (!path.isEmpty()) OpenCollectionFrom(path);
}

void CollectionTools::OpenCollectionFrom(const QString& path) {
  // One collection opens at a time. While a job's dialog exists it is brought to the front and the
  // new path is dropped; job_ is a QPointer, so it turns null by itself when the dialog is
  // deleted.
  if (job_) {
    job_->raise();
    job_->activateWindow();
    return;
  }
  // Shared by the job and the finished handler below; it gets into open_ only if the job
  // completed.
  auto opened = std::make_shared<Collection>();
  CollectionOptions options;
  options.indexFolder = indexFolder;
  auto* job = new BackgroundJob(&window_, "Open Collection", CollectionOpenJob(path, options, opened));
  job->setObjectName("collectionJob");
  job_ = job;
  window_.ShowMessageText("Opening " + path + " ...");
  connect(job, &BackgroundJob::finished, this,
          [this, job, opened, path](bool completed, bool, const QString& message) {
            // Deleted later, because this handler runs inside a signal of the job itself.
            job->deleteLater();
            window_.ShowMessageText(message);
            if (completed) {
              window_.memory()->SetLastFolder(QFileInfo(path).absolutePath());
              Add(opened);
            }
            // Sent on success and failure alike, and after Add, so a listener already finds the
            // new collection in the list.
            Q_EMIT collectionOpened(completed, message);
          });
  job->Start();
}

void CollectionTools::Add(std::shared_ptr<const Collection> collection) {
  // A file opened again replaces what was open of it.
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    // Collections are told apart by path. As this is the one place that adds to open_, a path is
    // in it at most once, and the loop can stop after the erase, which makes its iterator invalid.
    if (it->collection->path != collection->path) continue;
    delete it->window;
    delete it->action;
    open_.erase(it);
    break;
  }
  auto* shown = new CollectionWindow(collection, controller_, &window_);
  // A plain pointer is enough for the handler: the window that sends gameChosen holds its own
  // share of the collection.
  const Collection* games = collection.get();
  connect(shown, &CollectionWindow::gameChosen, this,
          [this, games](std::uint32_t game, int ply) { PutOnBoard(*games, game, ply); });
  QAction* action = new QAction(
      QString("%1 (%2 games)").arg(QString::fromStdString(collection->name)).arg(collection->games.size()),
      menu_);
  // Inserted before Close Collections, so the items stand below the separator in the order of
  // opening.
  menu_->insertAction(closeAction_, action);
  QPointer<CollectionWindow> guarded(shown);
  connect(action, &QAction::triggered, this, [guarded] {
    if (!guarded) return;
    guarded->show();
    guarded->raise();
    guarded->activateWindow();
  });
  // The collection is moved from here on, so the menu text above had to read its name and size
  // first.
  open_.push_back({std::move(collection), guarded, action});
  shown->show();
  // The explorer gets the new list before it is shown, so that its first Follow already counts
  // this collection.
  FollowCollections();
  ShowExplorer(true);
}

void CollectionTools::FollowCollections() {
  std::vector<std::shared_ptr<const Collection>> collections;
  for (const Open& open : open_) collections.push_back(open.collection);
  explorer_->SetCollections(std::move(collections));
  searchAction_->setEnabled(!open_.empty());
  closeAction_->setEnabled(!open_.empty());
}

void CollectionTools::ShowExplorer(bool shown) {
  // setChecked doesn't emit triggered, so this call from Add can't lead back into ShowExplorer.
  explorerAction_->setChecked(shown);
  if (explorer_->isVisible() == shown) return;
  // The board keeps its size: the window grows by the explorer's width, unless it fills the screen.
  const int width = explorer_->width();
  explorer_->setVisible(shown);
  if (shown) explorer_->Follow();
  // With a window 1000 wide and an explorer 300 wide, showing gives 1300 and hiding gives 1000
  // again.
  if (!window_.isMaximized() && !window_.isFullScreen())
    window_.resize(window_.width() + (shown ? width : -width), window_.height());
}

void CollectionTools::SearchPosition() {
  if (open_.empty()) {
    window_.ShowMessageText("No collection is open: Collections > Open Collection... first.");
    return;
  }
  for (Open& open : open_) {
    if (!open.window) continue;
    // Switching the box on runs the filter through its toggled signal, but a box already on emits
    // nothing; the explicit ApplyFilter covers that case.
    open.window->positionBox()->setChecked(true);
    open.window->ApplyFilter();
    open.window->show();
    open.window->raise();
  }
}

void CollectionTools::CloseCollections() {
  for (Open& open : open_) {
    delete open.window;
    delete open.action;
  }
  open_.clear();
  // The emptied list goes to the explorer too, which would otherwise go on working with the closed
  // collections.
  FollowCollections();
}

// `game` is an index into collection.games and must be within it; the number shown to the user is
// the entry's own. `ply` is the number of moves to show, or negative to leave the game where
// loading puts it.
void CollectionTools::PutOnBoard(const Collection& collection, std::uint32_t game, int ply) {
  const CollectionGame& chosen = collection.games[game];
  const QString which =
      QString("Game %1 of %2").arg(chosen.entry.number).arg(QString::fromStdString(collection.name));
  if (chosen.Refused()) {
    window_.ShowMessageText(which + " can't be put on the board: the reader refused it, " +
                            QString::fromStdString(chosen.reading.refusal));
    // A move that isn't legal spoils only the rest of the game: the part before it can be had.
    auto part = std::make_unique<GameRecord>();
    // Just an illegal move leaves a part worth offering; with another refusal the message above is
    // all that happens.
    if (chosen.reading.status == PdnGameStatus::kIllegalMove && ReadLegalPartOfGame(collection.GameText(game), *part))
      window_.files()->OfferLegalPart(*part, which, QString::fromStdString(chosen.reading.refusal));
    return;
  }
  // Read into a record of its own, so a failure here leaves the board as it was.
  auto record = std::make_unique<GameRecord>();
  if (ReadWholePdnGame(*record, collection.GameText(game), nullptr) != PdnGameStatus::kRead) {
    window_.ShowMessageText(which + " no longer reads as it did; open the collection again.");
    return;
  }
  // False when the user chose to keep the unsaved game; nothing is reported then.
  if (!window_.files()->PutOnBoard(*record, "opening a game of the collection")) return;
  // Ply 0 is a real choice, the start position, hence the test for >= 0.
  if (ply >= 0) controller_.GoToPly(ply);
  QString text = which + ": " + Players(chosen);
  if (!chosen.entry.tags.event.empty()) text += ", " + QString::fromStdString(chosen.entry.tags.event);
  if (chosen.entry.result) text += ", " + QString::fromLatin1(ResultText(*chosen.entry.result));
  window_.ShowMessageText(text + (ply >= 0 ? QString(" (shown after %1 moves)").arg(ply) : QString()));
}

void CollectionTools::PlayExplorerMove(Move move) {
  // Copied before PlayMove changes the board: the animation starts from the position before the
  // move.
  const Board before = controller_.board();
  if (controller_.PlayMove(move)) {
    window_.view()->ClearSelection();
    window_.view()->AnimateMove(before, move);
    return;
  }
  // The controller refuses without a reason, so the message is worked out from its state, with the
  // general one last.
  if (controller_.Thinking())
    window_.ShowMessageText("The computer is thinking: the explorer's moves are played on your turn.");
  else if (controller_.SetupMode())
    window_.ShowMessageText("Finish the set-up (GO) before playing a move.");
  else
    window_.ShowMessageText("That move can't be played now: the game is over or a move is being entered.");
}

}  // namespace korvel
