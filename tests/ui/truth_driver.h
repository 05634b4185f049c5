#pragma once
// The window set up to be checked against the truth of its game: a quick game against the
// computer (window_driver.h) whose Load Game reads a small club game, and what it says read back:
// the turn beside the board, the status text, the role the Computer menu ticks.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/process.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/move_column.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "window_driver.h"

namespace korvel::testing {

class Truth : public QuickGameWindow {
 protected:
  void SetUp() override {
    services.fileDialog = [this](QWidget*, bool, const QString&, const QString&) {
      return QString::fromStdString(gameFile.string());
    };
    QuickGameWindow::SetUp();
    std::ofstream(gameFile) << "[Event \"Club\"]\n1. 11-15 23-19 2. 8-11 *\n";  // White to move at its end
  }
  GameController& game() { return window->controller(); }
  const MenuActions& menu() { return window->menu()->actions(); }
  std::string Status() { return window->panel()->StatusText().toStdString(); }
  std::string Turn() { return window->moveColumn()->TurnTextShown().toStdString(); }
  // The one role the Computer menu ticks.
  QAction* TickedRole() {
    QAction* ticked = nullptr;
    for (QAction* role : {menu().computerOff, menu().playsRed, menu().playsWhite, menu().analyze})
      if (role->isChecked()) {
        EXPECT_EQ(ticked, nullptr) << "two roles ticked";
        ticked = role;
      }
    return ticked;
  }

  // A picture of the whole window with squares of `squareSize` pixels, as
  // KORVEL_ARTEFACTS/truth_<name>_<size>.png.
  void SaveScreen(const std::string& name, int squareSize) {
    SaveWindowScreen(*window, QString::fromStdString("truth_" + name), squareSize);
  }

  TempFolder folder;
  std::filesystem::path gameFile = folder.path() / "club.pdn";
};

}  // namespace korvel::testing
