// Pictures of the screens the player's feedback changed, at 64 and 128 pixels a square, for people
// to look at (build/tests/ui/artefacts/feedback_*): each checks the one thing it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "support/process.h"
#include "ui/board/result_banner.h"
#include "ui/game/draw_offer.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/move_column.h"
#include "ui/window/move_field.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

class FeedbackScreens : public QuickGameWindow {
 protected:
  void SetUp() override {
    services.fileDialog = [this](QWidget*, bool, const QString&, const QString&) { return QString::fromStdString(path); };
    services.confirmBox = [](QWidget*, const QString&, const QString&) { return true; };
    QuickGameWindow::SetUp();
    window->menu()->actions().computerOff->trigger();
  }
  QString Status() const { return window->panel()->StatusText(); }
  void SaveScreen(const char* name, int squareSize) {
    SaveWindowScreen(*window, QString("feedback_") + name, squareSize);
  }
  void Both(const char* name) {
    for (const int size : {64, 128}) SaveScreen(name, size);
  }

  TempFolder folder;
  std::string path;
};

TEST_F(FeedbackScreens, EachChangedScreenAtTwoSquareSizes) {
  // Set-up, with Done beside the side-to-move choice.
  window->menu()->actions().positionEdit->trigger();
  auto* done = window->panel()->findChild<QPushButton*>("SetupDoneButton");
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(done->isVisible());
  Both("setup_done");
  done->click();
  EXPECT_FALSE(done->isVisible());

  // A typed move refused, with the capture it must make.
  QApplication::clipboard()->setText("B:W18,25,28:B15,1");
  window->menu()->actions().pastePosition->trigger();
  window->menu()->actions().computerOff->trigger();
  window->moveField()->setText("1-6");
  Q_EMIT window->moveField()->returnPressed();
  EXPECT_TRUE(Status().startsWith("1-6 isn't a legal move here. Red must capture: 15x22x29.")) << Status().toStdString();
  Both("typed_move_refused");

  // What a save wrote.
  window->menu()->actions().newGame->trigger();
  window->moveField()->setText("11-15");
  Q_EMIT window->moveField()->returnPressed();
  window->moveField()->setText("23-19");
  Q_EMIT window->moveField()->returnPressed();
  window->panel()->Button(kPreviousMoveButton)->click();
  path = (folder.path() / "game1.pdn").string();
  window->menu()->actions().saveGame->trigger();
  EXPECT_EQ(Status(), "Saved game1.pdn: 1 of 2 moves, up to the shown position");
  Both("saved");

  // A game loaded up to its last legal move.
  path = (folder.path() / "spoilt.pdn").string();
  std::ofstream(path) << "[Event \"club\"]\n1. 11-15 23-19 2. 8-11 22-22 *\n";
  window->menu()->actions().loadGame->trigger();
  EXPECT_TRUE(Status().startsWith("Loaded game 1 of spoilt.pdn up to its last legal move (3 moves)")) << Status().toStdString();
  Both("loaded_part");

  // A draw agreed: the banner, the turn and the status.
  QApplication::clipboard()->setText("B:W31,32:B1,2,3,5,6,7,9,10");
  window->menu()->actions().pastePosition->trigger();
  window->menu()->actions().playsWhite->trigger();
  window->controller().StopSearch();
  window->menu()->actions().offerDraw->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->drawOffer()->Pending(); }, 20000));
  EXPECT_EQ(window->view()->BannerState(), kDrawBanner);
  Both("draw_agreed");
  window->view()->EndBanner();
  QTest::qWait(50);
  Both("draw_agreed_after_banner");

  // A hint asked for while the computer thinks.
  window->menu()->actions().newGame->trigger();
  window->menu()->actions().times[9]->trigger();  // 30 s: it thinks while the pictures are taken
  window->panel()->Button(kGoButton)->click();
  ASSERT_TRUE(window->controller().Thinking());
  window->menu()->actions().hint->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status().contains("Depth"); }, 10000));
  EXPECT_TRUE(Status().startsWith("No hint now: the computer is thinking")) << Status().toStdString();
  Both("hint_while_thinking");
  window->controller().StopSearch();
}

}  // namespace
}  // namespace korvel
