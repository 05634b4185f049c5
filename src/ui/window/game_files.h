#pragma once
// The window's game files: Load Game (with the chooser for a file of several games), Save Game,
// the Game menu's Recent Games, and the question before an unsaved game is dropped.
#include <QObject>
#include <QString>
#include <QStringList>
#include <string>

class QAction;
class QMenu;
class QWidget;

namespace korvel {

struct GameRecord;
struct WindowServices;
class GameController;
class WindowMemory;

class GameFileCommands : public QObject {
  Q_OBJECT
 public:
  // The dialogs open over `window`; the recent games are kept in `memory`'s store.
  GameFileCommands(QWidget& window, GameController& controller, WindowMemory& memory,
                   const WindowServices& services);

  // Game > Load Game: the file dialog, then LoadFrom.
  void Load();
  // Loads a game of the file at `path` (the chooser picks one when it holds several), asking
  // first when that would drop an unsaved game. False, with a message, when nothing was loaded.
  bool LoadFrom(const QString& path);
  // Shows `record` on the board as a game just loaded (so kept, with nothing unsaved), asking first
  // when that would drop an unsaved game (for `action`, such as "loading another game").
  bool PutOnBoard(const GameRecord& record, const QString& action);
  // A game that stops at a move that isn't legal (`problem` says which), offered as far as its
  // last legal move `part`: the user is asked, and the part put on the board when they agree.
  // `which` names the game ("Game 541 of club.pdn"). True when it was put on the board.
  bool OfferLegalPart(const GameRecord& part, const QString& which, const QString& problem);
  // True when the game was written.
  bool Save();
  // Whether the game on the board has moves that no save or load has kept as they are now.
  bool Unsaved() const;
  // True when the game on the board may go: it is saved, or the user saved it or let it go now.
  bool ConfirmDrop(const QString& action);

  // The Game menu's Recent Games, put into `menu` after `after`.
  void AddRecentGamesMenu(QMenu* menu, QAction* after);
  QStringList RecentGames() const;
  QMenu* recentMenu() const { return recentMenu_; }

 Q_SIGNALS:
  void Message(const QString& text);
  // A game read from a file is about to replace the one on the board.
  void Replacing();
  // The game on the board was loaded from or saved to `path`.
  void FileKept(const QString& path);

 private:
  QString FileDialog(bool save);
  // A load or save that failed: the message in the status and in a box titled `title`.
  void Fail(const QString& title, const QString& message);
  void RememberFile(const QString& path);
  void ForgetFile(const QString& path);
  void FillRecentMenu(const QStringList& paths);

  QWidget& window_;
  GameController& controller_;
  WindowMemory& memory_;
  const WindowServices& services_;
  std::string keptTranscript_;  // the game as the last save or load left it
  QMenu* recentMenu_ = nullptr;
};

}  // namespace korvel
