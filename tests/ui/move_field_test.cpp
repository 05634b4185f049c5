// Moves typed by their squares into the panel's move field: Enter plays them, a refused one gets
// the words a refused click gets, and the board's single-letter keys stay the board's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "board/fen.h"
#include "board/squares.h"
#include "game_records/pdn_move_text.h"
#include "ui/panels/bottom_panel.h"
#include "ui/window/move_field.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

class MoveFieldTest : public QuickGameWindow {
 protected:
  std::string Status() const { return window->panel()->StatusText().toStdString(); }
  MoveField* field() const { return window->moveField(); }
  void Type(const QString& text) {
    field()->clear();
    QTest::keyClicks(field(), text);
    QTest::keyClick(field(), Qt::Key_Return);
  }
  void ClickSquare(int square) { ClickCell(*window, CellOfBit(BitOfSquare(square))); }
};

TEST_F(MoveFieldTest, ATypedMoveIsPlayedWithEnterAndARefusedOneSaysWhatARefusedClickSays) {
  window->menu()->actions().computerOff->trigger();
  ASSERT_NE(field(), nullptr);
  EXPECT_EQ(window->menu()->actions().typeMove->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
  window->activateWindow();
  window->menu()->actions().typeMove->trigger();
  EXPECT_TRUE(field()->hasFocus());

  Type("11-15");
  Type("23-19");
  ASSERT_EQ(window->controller().RecordedMoves(), 2);
  EXPECT_EQ(PdnMoveText(Record(*window).moves[0]), "11-15");
  EXPECT_EQ(PdnMoveText(Record(*window).moves[1]), "23-19");
  EXPECT_TRUE(field()->text().isEmpty());  // ready for the next one
  Type("8-12");
  EXPECT_EQ(Status(), "8-12 isn't a legal move here.");
  EXPECT_EQ(field()->text(), "8-12");  // kept, to be mended
  Type("-");
  EXPECT_EQ(Status(), "\"-\" is no move: type its squares, as 11-15, or 15x22x29 for a jump.");
  EXPECT_EQ(window->controller().RecordedMoves(), 2);

  // A double jump, typed by every square or by its ends; a move that ignores it names the jump,
  // as a click on a piece that cannot move does.
  QApplication::clipboard()->setText("B:W18,25,28:B15,1");
  window->menu()->actions().pastePosition->trigger();
  window->menu()->actions().computerOff->trigger();
  ClickSquare(1);
  const std::string clicked = Status();
  EXPECT_EQ(clicked, "Red must capture: 15x22x29.");
  Type("1-6");
  EXPECT_EQ(Status(), "1-6 isn't a legal move here. " + clicked);
  Type("15x22x29");
  ASSERT_EQ(window->controller().RecordedMoves(), 1);
  EXPECT_EQ(PdnMoveText(Record(*window).moves[0]), "15x22x29");
  window->menu()->actions().takeBack->trigger();
  Type("15x29");
  EXPECT_EQ(window->controller().RecordedMoves(), 1);
}

TEST_F(MoveFieldTest, WhileTheComputerThinksATypedMoveAndAClickAreRefusedAlike) {
  window->menu()->actions().computerOff->trigger();
  window->menu()->actions().times[9]->trigger();  // 30 s: it thinks while the test types
  window->panel()->Button(kGoButton)->click();    // the computer takes Red
  ASSERT_TRUE(window->controller().Thinking());
  ClickSquare(11);
  const std::string clicked = Status();
  EXPECT_EQ(clicked.rfind("The computer is thinking about its move: yours comes after it", 0), 0u) << clicked;
  Type("11-15");
  EXPECT_EQ(Status(), clicked);
  EXPECT_EQ(window->controller().RecordedMoves(), 0);
  window->controller().StopSearch();
}

TEST_F(MoveFieldTest, KeysTypedIntoTheFieldAreItsOwnAndTheBoardKeepsItsCommands) {
  window->menu()->actions().computerOff->trigger();
  window->activateWindow();
  window->menu()->actions().typeMove->trigger();
  // "g" is GO on the board; in the field it is no square number and does nothing.
  QTest::keyClicks(field(), "g2");
  EXPECT_EQ(field()->text(), "2");
  EXPECT_FALSE(window->controller().Searching());
  // Escape gives the keys back to the board, where G is GO again.
  QTest::keyClick(field(), Qt::Key_Escape);
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_TRUE(window->view()->hasFocus());
  PressKey(*window, Qt::Key_G);
  EXPECT_TRUE(window->controller().Thinking());
  window->controller().StopSearch();
}

}  // namespace
}  // namespace korvel
