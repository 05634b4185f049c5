// What Save Game writes and Load Game reads back: the tags PDN readers expect (the game type,
// the date, the players with the computer's level), how the game ended, and what the save says
// it wrote.
#include <gtest/gtest.h>

#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <filesystem>

#include "board/squares.h"
#include "support/process.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/move_column.h"
#include "ui/panels/turn_text.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

class SavedGames : public QuickGameWindow {
 protected:
  void SetUp() override {
    services.fileDialog = [this](QWidget*, bool, const QString&, const QString&) {
      return QString::fromStdString((folder.path() / name).string());
    };
    services.confirmBox = [](QWidget*, const QString& title, const QString&) { return title == "Resign"; };
    QuickGameWindow::SetUp();
  }
  std::string Status() const { return window->panel()->StatusText().toStdString(); }
  std::string Turn() const {
    return (window->moveColumn()->turnLabel()->text() + "\n" + window->moveColumn()->turnDetailLabel()->text())
        .toStdString();
  }
  std::string Save(const std::string& file) {
    name = file;
    window->menu()->actions().saveGame->trigger();
    return ReadWholeFile(folder.path() / file);
  }
  void PlaySquares(int from, int to) {
    ClickCell(*window, CellOfBit(BitOfSquare(from)));
    ClickCell(*window, CellOfBit(BitOfSquare(to)));
  }

  TempFolder folder;
  std::string name;
  const std::string today = QDate::currentDate().toString("yyyy.MM.dd").toStdString();
};

TEST_F(SavedGames, ASaveCarriesTheGameTypeDatePlayersAndHowItEndedAndLoadReadsTheEndBack) {
  window->menu()->actions().depths[3]->trigger();  // 8 ply
  PlaySquares(11, 15);
  ASSERT_TRUE(WaitUntilIdle(*window));
  ASSERT_EQ(window->controller().RecordedMoves(), 2);
  const std::string first = Save("game1.pdn");
  EXPECT_EQ(first.rfind("[Event \"Korvel Checkers 2.4 avx2 game\"]\r\n[GameType \"21\"]\r\n[Date \"" + today +
                            "\"]\r\n[Black \"Player\"]\r\n[White \"Korvel (depth 8)\"]\r\n[Result \"*\"]\r\n1. 11-15 ",
                        0),
            0u)
      << first;
  EXPECT_EQ(first.find("Termination"), std::string::npos) << first;
  EXPECT_EQ(Status(), "Saved game1.pdn: the whole game, 2 moves");

  // The writer stops at the shown move, and the save says so.
  PressKey(*window, Qt::Key_Left);
  const std::string part = Save("game2.pdn");
  EXPECT_NE(part.find("1. 11-15 *"), std::string::npos) << part;
  EXPECT_EQ(Status(), "Saved game2.pdn: 1 of 2 moves, up to the shown position");

  // A resigned game says so, and comes back over.
  PressKey(*window, Qt::Key_Right);
  window->menu()->actions().resign->trigger();
  ASSERT_EQ(window->controller().ResignedSide(), kBlack);
  const std::string resigned = Save("resigned.pdn");
  EXPECT_NE(resigned.find("[Result \"0-1\"]\r\n[Termination \"resignation\"]\r\n"), std::string::npos) << resigned;
  window->menu()->actions().newGame->trigger();
  EXPECT_EQ(Turn(), "Your move\nYou play Red");
  name = "resigned.pdn";
  window->menu()->actions().loadGame->trigger();
  EXPECT_EQ(window->controller().RecordedMoves(), 2);
  EXPECT_EQ(window->controller().ResignedSide(), kBlack);
  EXPECT_TRUE(window->controller().Finished());
  EXPECT_EQ(Turn(), "White wins\nRed resigned");
  EXPECT_NE(Status().find("Red resigned : White Wins"), std::string::npos) << Status();
  // Saved again, it keeps what it said of itself.
  EXPECT_EQ(Save("again.pdn"), resigned);

  // The computer on Red: it is Black in the file; with two players, both are the player.
  window->menu()->actions().newGame->trigger();
  window->menu()->actions().playsRed->trigger();
  window->controller().StopSearch();
  window->menu()->actions().depths[12]->trigger();  // full depth: the time names the level
  const std::string red = Save("red.pdn");
  EXPECT_NE(red.find("[Black \"Korvel (0.05 s a move)\"]\r\n[White \"Player\"]\r\n"), std::string::npos) << red;
  window->menu()->actions().computerOff->trigger();
  const std::string both = Save("both.pdn");
  EXPECT_NE(both.find("[Black \"Player\"]\r\n[White \"Player\"]\r\n"), std::string::npos) << both;
  EXPECT_EQ(Status(), "Saved both.pdn: the position, no moves yet");
}

TEST(PlayersEndTurnText, AnAgreedDrawAndAFallenFlagSayHowTheGameEnded) {
  TurnFacts facts;
  facts.drawAgreed = true;
  const TurnText agreed = DescribeTurn(facts);
  EXPECT_EQ(agreed.headline + "\n" + agreed.detail, "Draw agreed\nThe game is drawn by agreement");
  facts.drawAgreed = false;
  facts.lostOnTimeSide = kWhite;
  const TurnText flagged = DescribeTurn(facts);
  EXPECT_EQ(flagged.headline + "\n" + flagged.detail, "Red wins on time\nWhite lost on time");
}

}  // namespace
}  // namespace korvel
