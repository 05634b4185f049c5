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

  // The folder the file dialogs open in: the last one a game was loaded from or saved to.
  QString LastFolder() const { return lastFolder_; }
  void SetLastFolder(const QString& folder);

 private:
  WindowSettings Current() const;

  const WindowServices& services_;
  Engine& engine_;
  GameController& controller_;
  BoardView& view_;
  QWidget& window_;
  WindowSettings remembered_;  // what the store holds
  QString lastFolder_;
};

}  // namespace korvel
