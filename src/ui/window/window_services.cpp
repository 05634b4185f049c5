#include "ui/window/window_services.h"

#include <QFileDialog>
#include <QMessageBox>

#include "ui/window/game_chooser.h"
#include "ui/window/level_dialog.h"
#include "ui/window/new_game_dialog.h"
#include "ui/window/quiet_icons.h"

namespace korvel {

namespace {

QString ChooseFile(QWidget* parent, bool save, const QString& folder, const QString& filter) {
  QFileDialog dialog(parent, save ? "Save Game" : "Load Game", folder, filter);
  QuietenFileList(dialog);  // the list never reads a file (/proc/kmsg would hang it)
  if (save) {
    // The dialog adds ".pdn" to a name without extension itself, so that it asks before replacing
    // the file of that name.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("pdn");
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    return dialog.selectedFiles().first();
  return QString();
}

bool AskLevel(QWidget* parent, int& depth, float& seconds, bool& setTime) {
  LevelDialog dialog(parent, depth, seconds);
  dialog.exec();
  return dialog.TakeChoice(depth, seconds, setTime);
}

ClockTime StandardClock() {
  ClockTime time;
  bool ok = false;
  const double rate = qEnvironmentVariable("KORVEL_CLOCK_RATE").toDouble(&ok);
  if (!ok || !(rate > 0) || rate > 1000) return time;
  // Read from the first call on, so that a faster clock starts where the real one stood.
  const double origin = SteadySeconds();
  time.now = [origin, rate] { return origin + (SteadySeconds() - origin) * rate; };
  time.rate = rate;
  return time;
}

WindowServices MakeStandardServices() {
  WindowServices services;
  services.clock = StandardClock();
  services.errorBox = [](QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text);
  };
  services.fileDialog = ChooseFile;
  services.levelDialog = AskLevel;
  services.newGameDialog = [](QWidget* parent, NewGameChoice& choice) {
    NewGameDialog dialog(parent, choice);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.Choice();
    return true;
  };
  services.gameChooser = ChooseGame;
  services.unsavedPrompt = AskAboutUnsavedGame;
  services.confirmBox = [](QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text) == QMessageBox::Yes;
  };
  return services;
}

}  // namespace

const WindowServices& StandardServices() {
  static const WindowServices services = MakeStandardServices();
  return services;
}

}  // namespace korvel
