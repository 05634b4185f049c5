// The window's game files: Load Game (with the chooser for a file of several games), Save Game,
// the Game menu's Recent Games, and the question before an unsaved game is dropped.
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <memory>
#include <utility>

#include "game_records/game_file.h"
#include "game_records/transcript.h"
#include "ui/panels/bottom_panel.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "ui/window/game_chooser.h"
#include "ui/window/unsaved_prompt.h"
#include "ui/window/window_settings.h"

namespace korvel {

std::function<QString(QWidget*, bool, const QString&)> CheckersWindow::fileDialog =
    [](QWidget* parent, bool save, const QString& filter) {
      // The dialogs open where the last game was loaded or saved, in this run or an earlier one.
      auto* window = qobject_cast<CheckersWindow*>(parent);
      const QString folder = window ? window->LastFolder() : QString();
      QString path;
      if (!save) {
        path = QFileDialog::getOpenFileName(parent, "Load Game", folder, filter);
      } else {
        // The dialog adds ".pdn" to a name without extension itself, so that it asks before
        // replacing the file of that name.
        QFileDialog dialog(parent, "Save Game", folder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("pdn");
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) path = dialog.selectedFiles().first();
      }
      if (window && !path.isEmpty()) window->SetLastFolder(QFileInfo(path).absolutePath());
      return path;
    };

std::function<int(QWidget*, const QString&, const std::vector<PdnGameEntry>&)> CheckersWindow::gameChooser =
    ChooseGame;

std::function<UnsavedChoice(QWidget*, const QString&)> CheckersWindow::unsavedPrompt = AskAboutUnsavedGame;

namespace {

// The whole game, whatever ply is shown: what a save would have to keep.
std::string WholeTranscript(const GameRecord& game) {
  auto whole = std::make_unique<GameRecord>(game);
  whole->currentPly = kMaxGameMoves;
  return WriteTranscript(*whole);
}

QSettings Store() { return QSettings(CheckersWindow::SettingsFile(), QSettings::IniFormat); }

}  // namespace

void CheckersWindow::LoadGame() {
  const QString path = fileDialog(this, false, FileFilter());
  if (!path.isEmpty()) LoadGameFrom(path);
}

bool CheckersWindow::LoadGameFrom(const QString& path) {
  GameFileContents file;
  std::string message;
  if (!OpenGameFile(path.toStdString(), file, message)) {
    ShowMessageText(QString::fromStdString(message));
    ForgetGameFile(path);
    return false;
  }
  int index = 0;
  if (file.games.size() > 1) {
    index = gameChooser(this, QFileInfo(path).fileName(), file.games);
    if (index < 0 || index >= static_cast<int>(file.games.size())) return false;
  }
  // Only a game that reads whole replaces the one on the board.
  auto record = std::make_unique<GameRecord>();
  if (!ReadGameOfFile(file, static_cast<std::size_t>(index), *record, message)) {
    ShowMessageText(QString::fromStdString(message));
    return false;
  }
  if (!PutGameOnBoard(*record, "loading another game")) return false;
  RememberGameFile(path);
  return true;
}

bool CheckersWindow::PutGameOnBoard(const GameRecord& record, const QString& action) {
  if (!ConfirmDropGame(action)) return false;
  view_->ClearSelection();
  view_->EndBanner();
  engineText_.clear();
  controller_->LoadGame(record);
  keptTranscript_ = WholeTranscript(controller_->game());
  return true;
}

void CheckersWindow::OpenStartFiles() {
  const QStringList paths = std::exchange(startFiles_, {});
  if (paths.isEmpty()) return;
  // Only a file is opened: a text that is no file's name (a position, say) is not guessed at,
  // and Load Game's own message says the file cannot be read.
  if (LoadGameFrom(paths.first())) SetLastFolder(QFileInfo(paths.first()).absolutePath());
  if (paths.size() > 1)
    ShowMessageText(panel_->StatusText() + "\nOpened only " + QFileInfo(paths.first()).fileName() +
                    ": one game file at a time (" + QString::number(paths.size() - 1) + " more named).");
}

bool CheckersWindow::SaveGame() {
  const QString chosen = fileDialog(this, true, FileFilter());
  if (chosen.isEmpty()) return false;
  const QString path = QString::fromStdString(WithPdnExtension(chosen.toStdString()));
  // Nobody was asked about replacing a file under the name with the extension added.
  if (path != chosen && QFileInfo::exists(path)) {
    ShowMessageText("Didn't save: " + path + " already exists; choose that name to replace it.");
    return false;
  }
  if (!SaveGameFile(controller_->game(), path.toStdString())) {
    ShowMessageText("Couldn't write " + path);
    return false;
  }
  // What was written: the moves up to the shown one. Moves after it are still unsaved.
  keptTranscript_ = WriteTranscript(controller_->game());
  RememberGameFile(path);
  return true;
}

bool CheckersWindow::GameUnsaved() const {
  const GameRecord& game = controller_->game();
  // A position without moves is no game to lose.
  if (game.moves[0] == kNoMove) return false;
  return WholeTranscript(game) != keptTranscript_;
}

bool CheckersWindow::ConfirmDropGame(const QString& action) {
  if (!GameUnsaved()) return true;
  switch (unsavedPrompt(this, action)) {
    case UnsavedChoice::kSave:
      return SaveGame();
    case UnsavedChoice::kDiscard:
      return true;
    case UnsavedChoice::kCancel:
      break;
  }
  return false;
}

void CheckersWindow::closeEvent(QCloseEvent* event) {
  if (!ConfirmDropGame("closing Korvel")) {
    event->ignore();
    return;
  }
  RememberSettingsOnClose();
  QMainWindow::closeEvent(event);
}

// ---- Recent Games ----------------------------------------------------------------------------

void CheckersWindow::AddRecentGamesMenu() {
  QAction* save = menu_->Action(kSaveGameCommand);
  QMenu* game = qobject_cast<QMenu*>(save ? save->parent() : nullptr);
  if (!game) return;
  recentMenu_ = new QMenu("&Recent Games", game);
  recentMenu_->setObjectName("RecentGamesMenu");
  recentMenu_->setToolTipsVisible(true);
  const QList<QAction*> items = game->actions();
  const qsizetype after = items.indexOf(save) + 1;
  game->insertMenu(after < items.size() ? items[after] : nullptr, recentMenu_);
  QSettings store = Store();
  FillRecentGamesMenu(LoadRecentGames(store));
}

QStringList CheckersWindow::RecentGames() const {
  QSettings store = Store();
  return LoadRecentGames(store);
}

void CheckersWindow::RememberGameFile(const QString& path) {
  QSettings store = Store();
  const QStringList paths = WithRecentGame(LoadRecentGames(store), QFileInfo(path).absoluteFilePath());
  SaveRecentGames(store, paths);
  FillRecentGamesMenu(paths);
}

void CheckersWindow::ForgetGameFile(const QString& path) {
  QSettings store = Store();
  QStringList paths = LoadRecentGames(store);
  if (paths.removeAll(QFileInfo(path).absoluteFilePath()) == 0) return;
  SaveRecentGames(store, paths);
  FillRecentGamesMenu(paths);
}

void CheckersWindow::FillRecentGamesMenu(const QStringList& paths) {
  if (!recentMenu_) return;
  // The old items go later: one of them may be the item whose choice is being handled.
  for (QAction* old : recentMenu_->actions()) {
    recentMenu_->removeAction(old);
    old->deleteLater();
  }
  for (int i = 0; i < paths.size(); ++i) {
    const QString path = paths[i];
    QAction* item = recentMenu_->addAction(QString("&%1  %2").arg(i + 1).arg(QFileInfo(path).fileName()));
    item->setObjectName(QString("RecentGame%1Action").arg(i + 1));
    item->setToolTip(path);
    item->setData(path);
    connect(item, &QAction::triggered, this, [this, path] { LoadGameFrom(path); });
  }
  if (!paths.isEmpty()) {
    recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction("&Clear List");
    clear->setObjectName("RecentGamesClearAction");
    connect(clear, &QAction::triggered, this, [this] {
      QSettings store = Store();
      SaveRecentGames(store, {});
      FillRecentGamesMenu({});
    });
  }
  recentMenu_->setEnabled(!paths.isEmpty());
}

}  // namespace korvel
