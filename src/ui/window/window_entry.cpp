#include "ui/window/window_entry.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "search/engine.h"
#include "ui/window/checkers_window.h"

namespace korvel {
namespace {

constexpr const char* kNoDisplayLine =
    "The board window needs a display (set DISPLAY or WAYLAND_DISPLAY); without one use the console "
    "commands: korvel bench | selfplay | rescore | exporttraining | pdncheck | netcheck | savenets.\n";

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Qt ends the process when its platform cannot start (a display that cannot be opened); say why
// in one line and leave with 1 instead of an abort.
void RefuseFatalMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplayLine, stdout);
    std::fflush(stdout);
    std::_Exit(1);
  }
  if (type != QtDebugMsg && type != QtInfoMsg)
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

bool DisplayAvailable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && (std::strncmp(platform, "offscreen", 9) == 0 || std::strncmp(platform, "minimal", 7) == 0))
    return true;
  return Named("DISPLAY") || Named("WAYLAND_DISPLAY");
}

int RunBoardWindow(const std::vector<std::string>& gameFiles) {
  if (!DisplayAvailable()) {
    std::fputs(kNoDisplayLine, stdout);
    return 1;
  }
  qInstallMessageHandler(RefuseFatalMessages);
  static int argc = 1;
  static char name[] = "korvel";
  static char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  qInstallMessageHandler(nullptr);
  QApplication::setApplicationName("Korvel Checkers");
  // The desktop entry's id: the desktop matches the window to the entry, its name and its icon.
  QApplication::setDesktopFileName("io.github.korvel.Checkers");
  int result = 0;
  {
    CheckersWindow window(engine);
    QStringList files;
    for (const std::string& file : gameFiles) files << QString::fromLocal8Bit(file.c_str());
    window.OpenWhenStarted(files);
    if (!window.Create()) return 0;
    result = QApplication::exec();
  }
  return result;
}

}  // namespace korvel
