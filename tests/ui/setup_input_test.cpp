// Set-up and input that cannot go wrong silently: the side to move chosen from a menu or the
// panel, positions no game can start from refused, and a loaded or pasted position that gives
// the computer the move saying so.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <fstream>

#include "board/fen.h"
#include "board/squares.h"
#include "search/engine.h"
#include "support/process.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/move_column.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

class SetupAndInput : public QuickGameWindow {
 protected:
  std::string Status() const { return window->panel()->StatusText().toStdString(); }
  std::string Fen() const { return WriteFen(Shown(*window)); }
  QAction* Action(const char* name) const { return window->findChild<QAction*>(name); }
  QComboBox* SideChoice() const { return window->findChild<QComboBox*>("SetupSideToMove"); }
  void Paste(const std::string& text, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
    PressKey(*window, Qt::Key_V, modifiers);
  }
};

TEST_F(SetupAndInput, TheMenuAndThePanelChooseTheSideToMoveInSetUp) {
  QAction* red = Action("SetupRedToMoveAction");
  QAction* white = Action("SetupWhiteToMoveAction");
  QComboBox* choice = SideChoice();
  ASSERT_TRUE(red && white && choice);
  QMenu* sideMenu = window->findChild<QMenu*>("SetupSideMenu");
  ASSERT_NE(sideMenu, nullptr);
  // Outside set-up they change nothing and are out of the way.
  EXPECT_FALSE(sideMenu->isEnabled());
  EXPECT_FALSE(choice->isVisible());
  white->trigger();
  EXPECT_EQ(Shown(*window).sideToMove, kBlack);

  window->menu()->actions().positionEdit->trigger();
  ASSERT_TRUE(window->controller().SetupMode());
  EXPECT_TRUE(sideMenu->isEnabled());
  EXPECT_TRUE(choice->isVisible());
  EXPECT_TRUE(red->isChecked());
  EXPECT_EQ(choice->currentText(), "Red to move");
  QDir().mkpath(KORVEL_ARTEFACTS);
  sideMenu->grab().save(KORVEL_ARTEFACTS "/setup_side_menu.png");
  // The menu gives White the move; the panel follows, and back.
  white->trigger();
  EXPECT_EQ(Shown(*window).sideToMove, kWhite);
  EXPECT_EQ(choice->currentText(), "White to move");
  EXPECT_TRUE(white->isChecked());
  choice->setCurrentIndex(0);
  Q_EMIT choice->activated(0);
  EXPECT_EQ(Shown(*window).sideToMove, kBlack);
  EXPECT_TRUE(red->isChecked());
  Q_EMIT choice->activated(1);
  ASSERT_EQ(Shown(*window).sideToMove, kWhite);
  const std::string position = Fen();
  // The screenshot of the panel in set-up mode, at both board sizes.
  for (const int squareSize : {64, 128}) {
    const int boardSide = 8 * squareSize + 40;
    window->resize(boardSide + window->moveColumn()->width(),
                   window->menuBar()->height() + window->panel()->height() + boardSide);
    QApplication::processEvents();
    QDir().mkpath(KORVEL_ARTEFACTS);
    window->grab().save(QString(KORVEL_ARTEFACTS "/setup_side_%1.png").arg(squareSize));
  }
  // The set-up position, with White to move, starts the game; the computer takes White.
  window->menu()->actions().playsWhite->trigger();
  window->panel()->Button(kGoButton)->click();
  EXPECT_FALSE(window->controller().SetupMode());
  EXPECT_EQ(WriteFen(Record(*window).startPosition), position);
  EXPECT_FALSE(choice->isVisible());
  EXPECT_FALSE(sideMenu->isEnabled());
}

TEST_F(SetupAndInput, NoGameStartsFromASetUpPositionWithThirteenPiecesOfASide) {
  window->menu()->actions().computerOff->trigger();
  window->menu()->actions().positionEdit->trigger();
  // The start position has 12 red men; a 13th on square 13.
  ClickCell(*window, CellOfBit(BitOfSquare(13)));
  ASSERT_EQ(std::popcount(Shown(*window).pieces[kBlack]), 13);
  const std::string position = Fen();
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"GO", [&] { window->panel()->Button(kGoButton)->click(); }},
      {"Position Edit", [&] { window->menu()->actions().positionEdit->trigger(); }},
  };
  for (const auto& [command, give] : commands) {
    give();
    EXPECT_TRUE(window->controller().SetupMode()) << command;
    EXPECT_EQ(Status(), "No game can start from this position: Red has 13 pieces, more than 12. Change it, then GO.");
    EXPECT_EQ(Fen(), position);
    EXPECT_FALSE(window->controller().Searching());
  }
  // Taken off again, GO starts the game.
  ClickCell(*window, CellOfBit(BitOfSquare(13)), Qt::LeftButton, Qt::ShiftModifier);
  window->menu()->actions().positionEdit->trigger();
  EXPECT_FALSE(window->controller().SetupMode());
}

// A pasted or loaded position is there to be looked at first: the computer does not move by
// itself, and the turn says how to let it.
TEST_F(SetupAndInput, APastedOrLoadedPositionWithTheComputerToMoveSaysToPressGo) {
  const auto turn = [&] {
    return window->moveColumn()->TurnTextShown().toStdString();
  };
  Paste("W:W21,22:B5,6.", Qt::NoModifier);
  EXPECT_EQ(window->controller().ComputerSide(), kComputerWhite);
  EXPECT_FALSE(window->controller().Searching());
  EXPECT_NE(turn().find("The computer's side: GO (G) lets it move"), std::string::npos) << turn();
  // With Red to move it is the player's turn.
  Paste("B:W21,22:B5,6.", Qt::NoModifier);
  EXPECT_EQ(turn().rfind("Your move", 0), 0u) << turn();
  // The same for a pasted game and a loaded one whose end has White to move; GO lets it play.
  Paste("[FEN \"B:W21,22:B5,6.\"]\n1. 5-9 *");
  EXPECT_NE(turn().find("GO (G) lets it move"), std::string::npos) << turn();
  TempFolder folder;
  const std::string path = (folder.path() / "white_to_move.pdn").string();
  std::ofstream(path) << "[FEN \"B:W21,22:B5,6.\"]\n1. 6-10 *";
  services.fileDialog = [&](QWidget*, bool, const QString&, const QString&) { return QString::fromStdString(path); };
  window->menu()->actions().loadGame->trigger();
  ASSERT_EQ(Record(*window).currentPly, 1);
  EXPECT_FALSE(window->controller().Searching());
  EXPECT_NE(turn().find("GO (G) lets it move"), std::string::npos) << turn();
  window->panel()->Button(kGoButton)->click();
  EXPECT_TRUE(window->controller().Thinking());
  ASSERT_TRUE(WaitUntilIdle(*window));
  QApplication::processEvents();
  EXPECT_EQ(Record(*window).currentPly, 2);
  EXPECT_EQ(turn().rfind("Your move", 0), 0u) << turn();
}

TEST_F(SetupAndInput, ImpossiblePositionsAreRefusedAndTheBoardStays) {
  window->menu()->actions().computerOff->trigger();
  const std::string before = Fen();
  TempFolder folder;
  const std::string path = (folder.path() / "impossible.pdn").string();
  std::ofstream(path) << "[Event \"x\"]\n[FEN \"W:W5,6,7,8,9,10,11,12,13,14,15,16,17:BK30.\"]\n1... 17-21 *";
  services.fileDialog = [&](QWidget*, bool, const QString&, const QString&) { return QString::fromStdString(path); };
  QString box;
  services.errorBox = [&](QWidget*, const QString&, const QString& text) { box = text; };
  window->menu()->actions().loadGame->trigger();
  EXPECT_EQ(Status(), "Couldn't load " + path +
                          ": game 1, line 2: the FEN tag holds no possible position (White has 13 pieces, more "
                          "than 12)");
  EXPECT_EQ(box.toStdString(), Status());
  EXPECT_EQ(Fen(), before);
  Paste("B:W1,2:BK2,9.", Qt::NoModifier);
  EXPECT_EQ(Status(), "Not a position: square 2 is named twice");
  EXPECT_EQ(Fen(), before);
}

}  // namespace
}  // namespace korvel
