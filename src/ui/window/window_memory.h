#pragma once
// The settings the window keeps between runs: read at creation, before the engine starts (so its
// table and threads start as they were), written whenever one of them changes and, with the
// window's size and place, when the window closes. The recent games live in the same store.
#include <QString>
#include <memory>

#include "ui/window/window_settings.h"

class QSettings;
class QWidget;

namespace korvel {

struct Engine;
struct WindowServices;
class BoardView;
class GameController;

class WindowMemory {
 public:
  // `window`'s size and place are kept too; the services say whether and where.
  WindowMemory(const WindowServices& services, Engine& engine, GameController& controller, BoardView& view,
               QWidget& window);

  // The store's file: the services' one, or the program's standard one.
  QString File() const;
  std::unique_ptr<QSettings> OpenStore() const;

  // Reads the store and applies what it holds. The table size to ask the engine for once it is
  // ready, 0 for none.
  int Recall();
  // Writes the settings to the store when they differ from what it holds.
  void Remember();
  // The settings with the window's size and place, as the window closes.
  void RememberOnClose();

  // The New Game dialog's last colour and clock (the level is the controller's).
  NewGameChoice LastChoice() const;
  void SetLastChoice(const NewGameChoice& choice);

  // The folder a game was last loaded from or saved to, kept between runs.
  QString LastFolder() const { return lastFolder_; }
  // Remembers `folder`, the folder of a game just loaded or saved. Only an ordinary folder is
  // kept (platform/ordinary_folder.h): a game read from /proc is no reason to open /proc again.
  void SetLastFolder(const QString& folder);
  // The folder the file dialogs open in: the last folder when it is still an ordinary one, else
  // the working folder, else the home folder. A dialog is never opened in /proc, /sys or /dev,
  // whose listing can block it for good.
  QString DialogFolder() const;

 private:
  WindowSettings Current() const;

  const WindowServices& services_;
  Engine& engine_;
  GameController& controller_;
  BoardView& view_;
  QWidget& window_;
  WindowSettings remembered_;  // what the store holds
  QString lastFolder_;
  PlayerColour colour_ = PlayerColour::kRed;
  TimeControl clock_;
};

}  // namespace korvel
