#include "ui/window/window_memory.h"

#include <QDir>
#include <QSettings>
#include <QWidget>

#include "platform/ordinary_folder.h"
#include "search/engine.h"
#include "ui/board/board_view.h"
#include "ui/game/game_controller.h"
#include "ui/window/window_services.h"

namespace korvel {

WindowMemory::WindowMemory(const WindowServices& services, Engine& engine, GameController& controller,
                           BoardView& view, QWidget& window)
    : services_(services), engine_(engine), controller_(controller), view_(view), window_(window) {}

QString WindowMemory::File() const {
  return services_.settingsFile.isEmpty() ? DefaultSettingsFile() : services_.settingsFile;
}

std::unique_ptr<QSettings> WindowMemory::OpenStore() const {
  return std::make_unique<QSettings>(File(), QSettings::IniFormat);
}

int WindowMemory::Recall() {
  if (!services_.rememberSettings) return 0;
  const WindowSettings settings = LoadWindowSettings(*OpenStore());
  remembered_ = settings;
  // The engine starts with the remembered limits, threads and table; the controller takes them
  // from it when it is ready.
  engine_.settings.depthLimit = settings.depthLimit;
  SetThreads(engine_.settings, settings.threads);
  engine_.settings.HashSize = settings.hashMegabytes;
  controller_.SetTimeLimit(settings.timeLimit);
  view_.SetFlipped(settings.flipped);
  view_.animationSeconds = settings.animationSeconds;
  view_.SetSquareNumbers(settings.squareNumbers);
  // A folder an older run remembered whatever happened there is forgotten unless it is ordinary.
  lastFolder_ = IsOrdinaryFolder(settings.lastFolder.toStdString()) ? settings.lastFolder : QString();
  controller_.SetLevel(settings.ladderLevel);
  colour_ = settings.colour;
  clock_ = settings.clock;
  if (!settings.geometry.isEmpty()) window_.restoreGeometry(settings.geometry);
  return settings.hashMegabytes;
}

WindowSettings WindowMemory::Current() const {
  WindowSettings settings = remembered_;
  settings.depthLimit = controller_.DepthLimit();
  settings.timeLimit = controller_.TimeLimit();
  settings.threads = controller_.Threads();
  if (controller_.HashMegabytes() > 0) settings.hashMegabytes = controller_.HashMegabytes();
  settings.flipped = view_.geometry.flipped;
  settings.animationSeconds = view_.animationSeconds;
  settings.squareNumbers = view_.squareNumbers;
  settings.lastFolder = lastFolder_;
  settings.ladderLevel = controller_.Level();
  settings.colour = colour_;
  settings.clock = clock_;
  return settings;
}

void WindowMemory::Remember() {
  // Until the engine is ready the controller holds default limits, not the remembered ones.
  if (!services_.rememberSettings || !controller_.EngineReady()) return;
  const WindowSettings settings = Current();
  if (settings == remembered_) return;
  if (SaveWindowSettings(*OpenStore(), settings)) remembered_ = settings;
}

NewGameChoice WindowMemory::LastChoice() const {
  NewGameChoice choice;
  choice.colour = colour_;
  choice.level = controller_.Level();
  choice.control = clock_;
  return choice;
}

void WindowMemory::SetLastChoice(const NewGameChoice& choice) {
  colour_ = choice.colour;
  clock_ = choice.control;
  Remember();
}

void WindowMemory::SetLastFolder(const QString& folder) {
  if (!IsOrdinaryFolder(folder.toStdString())) return;
  lastFolder_ = folder;
  Remember();
}

QString WindowMemory::DialogFolder() const {
  for (const QString& folder : {lastFolder_, QDir::currentPath(), QDir::homePath()})
    if (IsOrdinaryFolder(folder.toStdString())) return folder;
  // Nothing ordinary at all: the dialog's own choice.
  return QString();
}

void WindowMemory::RememberOnClose() {
  if (!services_.rememberSettings) return;
  // Written even when nothing else changed: the size and place are what changed.
  WindowSettings settings = controller_.EngineReady() ? Current() : remembered_;
  settings.geometry = window_.saveGeometry();
  if (SaveWindowSettings(*OpenStore(), settings)) remembered_ = settings;
}

}  // namespace korvel
