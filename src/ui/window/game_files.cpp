#include "ui/window/game_files.h"

#include <QAction>
#include <QDate>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <memory>

#include "game_records/game_file.h"
#include "game_records/transcript.h"
#include "play/levels.h"
#include "play/saved_game_tags.h"
#include "ui/game/game_controller.h"
#include "ui/window/window_memory.h"
#include "ui/window/window_services.h"
#include "ui/window/window_settings.h"

namespace korvel {

static_assert(kComputerBoth == kBothSides, "a game the computer played against itself names it twice");

namespace {

constexpr const char* kFileFilter = "Checkers Game (*.pdn);;All Files (*)";

// The whole game, whatever ply is shown: what a save would have to keep.
std::string WholeTranscript(const GameRecord& game) {
  auto whole = std::make_unique<GameRecord>(game);
  whole->currentPly = kMaxGameMoves;
  return WriteTranscript(*whole);
}

// What a save wrote, each side's move counted (as the move list shows them): the writer stops at
// the shown position, so a game stepped back is saved only that far.
QString SavedText(const QString& name, const GameRecord& game, int recorded) {
  if (recorded == 0) return "Saved " + name + ": the position, no moves yet";
  if (game.currentPly >= recorded)
    return QString("Saved %1: the whole game, %2 move%3").arg(name).arg(recorded).arg(recorded == 1 ? "" : "s");
  return QString("Saved %1: %2 of %3 moves, up to the shown position").arg(name).arg(game.currentPly).arg(recorded);
}

}  // namespace

GameFileCommands::GameFileCommands(QWidget& window, GameController& controller, WindowMemory& memory,
                                   const WindowServices& services)
    : QObject(&window), window_(window), controller_(controller), memory_(memory), services_(services) {
  setObjectName("GameFileCommands");
}

QString GameFileCommands::FileDialog(bool save) {
  // The dialogs open where the last game was loaded or saved, in this run or an earlier one; the
  // folder is remembered only once a load or save there has worked (RememberFile).
  return services_.fileDialog(&window_, save, memory_.DialogFolder(), kFileFilter);
}

void GameFileCommands::Load() {
  const QString path = FileDialog(false);
  if (!path.isEmpty()) LoadFrom(path);
}

bool GameFileCommands::LoadFrom(const QString& path) {
  GameFileContents file;
  std::string message;
  if (!OpenGameFile(path.toStdString(), file, message)) {
    Fail("Load Game Failed", QString::fromStdString(message));
    ForgetFile(path);
    return false;
  }
  int index = 0;
  if (file.games.size() > 1) {
    index = services_.gameChooser(&window_, QFileInfo(path).fileName(), file.games);
    if (index < 0 || index >= static_cast<int>(file.games.size())) return false;
  }
  // Only a game that reads whole replaces the one on the board.
  auto record = std::make_unique<GameRecord>();
  if (!ReadGameOfFile(file, static_cast<std::size_t>(index), *record, message)) {
    // A game spoilt by a move that isn't legal can still be played through up to it.
    if (ReadLegalPartOfGame(file, static_cast<std::size_t>(index), *record)) {
      Q_EMIT Message(QString::fromStdString(message));
      const QString which = QString("Game %1 of %2").arg(file.games[index].number).arg(QFileInfo(path).fileName());
      const std::string prefix = "Couldn't load " + file.path + ": game " + std::to_string(file.games[index].number) + ", ";
      const QString problem = QString::fromStdString(message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message);
      if (!OfferLegalPart(*record, which, problem)) return false;
      RememberFile(path);
      return true;
    }
    Fail("Load Game Failed", QString::fromStdString(message));
    return false;
  }
  if (!PutOnBoard(*record, "loading another game")) return false;
  RememberFile(path);
  return true;
}

bool GameFileCommands::OfferLegalPart(const GameRecord& part, const QString& which, const QString& problem) {
  const int moves = part.currentPly;
  const QString extent = moves == 0 ? QString("its start position only (its first move isn't legal)")
                                    : QString("its first %1 move%2, up to the last legal one").arg(moves).arg(moves == 1 ? "" : "s");
  if (!services_.confirmBox(&window_, "Load Part of the Game",
                            which + ": " + problem + ".\n\nLoad " + extent + "?"))
    return false;
  if (!PutOnBoard(part, "loading another game")) return false;
  Q_EMIT Message("Loaded " + which.left(1).toLower() + which.mid(1) + " up to its last legal move (" +
                 QString::number(moves) + " move" + (moves == 1 ? "" : "s") + "): " + problem + ".");
  return true;
}

bool GameFileCommands::PutOnBoard(const GameRecord& record, const QString& action) {
  if (!ConfirmDrop(action)) return false;
  Q_EMIT Replacing();
  controller_.LoadGame(record);
  keptTranscript_ = WholeTranscript(controller_.game());
  return true;
}

bool GameFileCommands::Save() {
  const QString chosen = FileDialog(true);
  if (chosen.isEmpty()) return false;
  const QString path = QString::fromStdString(WithPdnExtension(chosen.toStdString()));
  // Nobody was asked about replacing a file under the name with the extension added.
  if (path != chosen && QFileInfo::exists(path)) {
    Fail("Save Game Failed", "Didn't save: " + path + " already exists; choose that name to replace it.");
    return false;
  }
  // The file says what it is and who played: the game's own tags, and what it lacks of them.
  const GameRecord& game = controller_.game();
  auto saved = std::make_unique<GameRecord>(game);
  SaveFacts facts;
  facts.computerSide = controller_.ComputerSide();
  // Below the top of the ladder the computer is its level ("Korvel level 3").
  facts.computerName = controller_.Level() < LevelCount() ? LevelPlayerName(LevelAt(controller_.Level()))
                                                          : ComputerPlayerName(controller_.DepthLimit(), controller_.TimeLimit());
  const QDate today = QDate::currentDate();
  facts.date = PdnDate(today.year(), today.month(), today.day());
  saved->tags = TagsForSave(game.tags, facts);
  if (!SaveGameFile(*saved, path.toStdString())) {
    Fail("Save Game Failed", "Couldn't write " + path);
    return false;
  }
  // What was written: the moves up to the shown one. Moves after it are still unsaved.
  keptTranscript_ = WriteTranscript(game);
  RememberFile(path);
  Q_EMIT Message(SavedText(QFileInfo(path).fileName(), game, controller_.RecordedMoves()));
  return true;
}

void GameFileCommands::Fail(const QString& title, const QString& message) {
  // The status line is easily missed while the eyes are on the board: a box says it too.
  Q_EMIT Message(message);
  services_.errorBox(&window_, title, message);
}

bool GameFileCommands::Unsaved() const {
  const GameRecord& game = controller_.game();
  // A position without moves is no game to lose.
  if (game.moves[0] == kNoMove) return false;
  return WholeTranscript(game) != keptTranscript_;
}

bool GameFileCommands::ConfirmDrop(const QString& action) {
  if (!Unsaved()) return true;
  switch (services_.unsavedPrompt(&window_, action)) {
    case UnsavedChoice::kSave:
      return Save();
    case UnsavedChoice::kDiscard:
      return true;
    case UnsavedChoice::kCancel:
      break;
  }
  return false;
}

// ---- Recent Games ----------------------------------------------------------------------------

void GameFileCommands::AddRecentGamesMenu(QMenu* menu, QAction* after) {
  recentMenu_ = new QMenu("&Recent Games", menu);
  recentMenu_->setObjectName("RecentGamesMenu");
  recentMenu_->setToolTipsVisible(true);
  const QList<QAction*> items = menu->actions();
  const qsizetype next = items.indexOf(after) + 1;
  menu->insertMenu(next > 0 && next < items.size() ? items[next] : nullptr, recentMenu_);
  FillRecentMenu(RecentGames());
}

QStringList GameFileCommands::RecentGames() const { return LoadRecentGames(*memory_.OpenStore()); }

void GameFileCommands::RememberFile(const QString& path) {
  memory_.SetLastFolder(QFileInfo(path).absolutePath());
  const std::unique_ptr<QSettings> store = memory_.OpenStore();
  const QStringList paths = WithRecentGame(LoadRecentGames(*store), QFileInfo(path).absoluteFilePath());
  SaveRecentGames(*store, paths);
  FillRecentMenu(paths);
  Q_EMIT FileKept(QFileInfo(path).absoluteFilePath());
}

void GameFileCommands::ForgetFile(const QString& path) {
  const std::unique_ptr<QSettings> store = memory_.OpenStore();
  QStringList paths = LoadRecentGames(*store);
  if (paths.removeAll(QFileInfo(path).absoluteFilePath()) == 0) return;
  SaveRecentGames(*store, paths);
  FillRecentMenu(paths);
}

void GameFileCommands::FillRecentMenu(const QStringList& paths) {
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
    connect(item, &QAction::triggered, this, [this, path] { LoadFrom(path); });
  }
  if (!paths.isEmpty()) {
    recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction("&Clear List");
    clear->setObjectName("RecentGamesClearAction");
    connect(clear, &QAction::triggered, this, [this] {
      SaveRecentGames(*memory_.OpenStore(), {});
      FillRecentMenu({});
    });
  }
  recentMenu_->setEnabled(!paths.isEmpty());
}

}  // namespace korvel
