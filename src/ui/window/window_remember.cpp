// The settings the window keeps between runs: read at creation, before the engine starts (so its
// table and threads start as they were), written whenever one of them changes and, with the
// window's size and place, when the window closes.
#include <QFileInfo>
#include <QSettings>
#include <memory>

#include "search/engine.h"
#include "ui/board/board_view.h"
#include "ui/window/checkers_window.h"

namespace korvel {

bool CheckersWindow::rememberSettings = true;
QString CheckersWindow::settingsFile;

namespace {

std::unique_ptr<QSettings> OpenStore() {
  return std::make_unique<QSettings>(CheckersWindow::SettingsFile(), QSettings::IniFormat);
}

}  // namespace

QString CheckersWindow::SettingsFile() { return settingsFile.isEmpty() ? DefaultSettingsFile() : settingsFile; }

void CheckersWindow::RecallSettings() {
  if (!rememberSettings) return;
  const std::unique_ptr<QSettings> store = OpenStore();
  const WindowSettings settings = LoadWindowSettings(*store);
  remembered_ = settings;
  // The engine starts with the remembered limits, threads and table; the controller takes them
  // from it when it is ready.
  engine_.settings.depthLimit = settings.depthLimit;
  SetThreads(engine_.settings, settings.threads);
  engine_.settings.HashSize = settings.hashMegabytes;
  recalledHash_ = settings.hashMegabytes;
  controller_->SetTimeLimit(settings.timeLimit);
  view_->SetFlipped(settings.flipped);
  view_->animationSeconds = settings.animationSeconds;
  view_->SetSquareNumbers(settings.squareNumbers);
  lastFolder_ = settings.lastFolder;
  if (!settings.geometry.isEmpty()) restoreGeometry(settings.geometry);
}

WindowSettings CheckersWindow::CurrentSettings() const {
  const GameController& game = *controller_;
  WindowSettings settings = remembered_;
  settings.depthLimit = game.DepthLimit();
  settings.timeLimit = game.TimeLimit();
  settings.threads = game.Threads();
  if (game.HashMegabytes() > 0) settings.hashMegabytes = game.HashMegabytes();
  settings.flipped = view_->geometry.flipped;
  settings.animationSeconds = view_->animationSeconds;
  settings.squareNumbers = view_->squareNumbers;
  settings.lastFolder = lastFolder_;
  return settings;
}

void CheckersWindow::RememberSettings() {
  // Until the engine is ready the controller holds default limits, not the remembered ones.
  if (!rememberSettings || !controller_->EngineReady()) return;
  const WindowSettings settings = CurrentSettings();
  if (settings == remembered_) return;
  const std::unique_ptr<QSettings> store = OpenStore();
  if (SaveWindowSettings(*store, settings)) remembered_ = settings;
}

void CheckersWindow::SetLastFolder(const QString& folder) {
  lastFolder_ = folder;
  RememberSettings();
}

void CheckersWindow::RememberSettingsOnClose() {
  if (!rememberSettings) return;
  // Written even when nothing else changed: the size and place are what changed.
  WindowSettings settings = controller_->EngineReady() ? CurrentSettings() : remembered_;
  settings.geometry = saveGeometry();
  const std::unique_ptr<QSettings> store = OpenStore();
  if (SaveWindowSettings(*store, settings)) remembered_ = settings;
}

}  // namespace korvel
