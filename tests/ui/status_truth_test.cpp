#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/squares.h"
#include "book/builtin_book.h"
#include "book/opening_book.h"
#include "search/engine.h"
#include "ui/panels/bottom_panel.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "ui/window/window_texts.h"
#include "window_driver.h"

// The status text belongs to the shown position and to what happens now: no line of a search
// left over once its position has gone, no verdict of a game left behind, the book's move said.
namespace korvel {
namespace {

using namespace korvel::testing;

int CellOfSquare(int square) { return CellOfBit(BitOfSquare(square)); }

class StatusTruth : public QuickGameWindow {
 protected:
  std::string Status() const { return window->panel()->StatusText().toStdString(); }
  bool Holds(const std::string& text) const { return Status().find(text) != std::string::npos; }
  void PlaySquares(int from, int to) {
    ClickCell(*window, CellOfSquare(from));
    ClickCell(*window, CellOfSquare(to));
  }
  void Paste(const std::string& text) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
    window->PasteGame();
  }
  GameController& game() { return window->controller(); }
  const MenuActions& menu() { return window->menu()->actions(); }
};

TEST_F(StatusTruth, RetractWhileTheComputerThinksLeavesNoLineOfTheAbandonedSearch) {
  menu().times[9]->trigger();  // 30 s: it thinks until stopped
  PlaySquares(11, 15);
  ASSERT_TRUE(game().Thinking());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Holds("Move: ") && Holds("(searching...)"); }, 20000)) << Status();
  window->panel()->Button(kRetractButton)->click();
  EXPECT_FALSE(game().Searching());
  EXPECT_EQ(Record(*window).currentPly, 0);
  EXPECT_FALSE(Holds("Move: ")) << Status();
  EXPECT_FALSE(Holds("Eval: ")) << Status();
  EXPECT_FALSE(Holds("(searching...)")) << Status();
  EXPECT_TRUE(Holds("The start of the game (1 move recorded)")) << Status();
}

TEST_F(StatusTruth, SetUpSaysHowItWorksAndNotHowTheGameBeforeItEnded) {
  // Two kings go back and forth until the first position stands for the third time.
  Paste("[FEN \"B:WK32:BK1\"]\n1. 1-6 32-27 2. 6-1 27-32 3. 1-6 32-27 4. 6-1 27-32 *");
  ASSERT_TRUE(Holds("Draw : the same position for the third time")) << Status();
  menu().positionEdit->trigger();
  ASSERT_TRUE(game().SetupMode());
  ClickCell(*window, CellOfSquare(14));  // a red man placed: the status follows the edit
  EXPECT_EQ(Status(), kSetupText);
  EXPECT_EQ(Shown(*window).pieceCount[kBlack], 2);
}

TEST_F(StatusTruth, AStepSaysWhatTheShownMoveIsAndNotTheLastSearch) {
  PlaySquares(11, 15);
  ASSERT_TRUE(WaitUntilIdle(*window));
  ASSERT_EQ(Record(*window).currentPly, 2);
  ASSERT_TRUE(Holds("Move: ")) << Status();  // the computer's search, for the position its move led to
  PressKey(*window, Qt::Key_Left);
  EXPECT_FALSE(Holds("Move: ")) << Status();
  EXPECT_FALSE(Holds("Eval: ")) << Status();
  EXPECT_TRUE(Holds("After 1. 11-15 (Red's move), 1 more recorded\n")) << Status();
  PressKey(*window, Qt::Key_Right);
  const std::string reply = Status();
  EXPECT_NE(reply.find("After 1... "), std::string::npos) << reply;
  EXPECT_NE(reply.find(" (White's move)\n"), std::string::npos) << reply;
  EXPECT_EQ(reply.find("Eval: "), std::string::npos) << reply;
}

TEST_F(StatusTruth, ABookReplySaysBookMove) {
  OnSearchThread([] {
    engine.book = std::make_unique<OpeningBook>();
    LoadBuiltinBook(*engine.book);
  });
  PlaySquares(11, 15);
  ASSERT_TRUE(WaitUntilIdle(*window));
  ASSERT_EQ(Record(*window).currentPly, 2);
  EXPECT_TRUE(Holds("\nBook move: ")) << Status();
  EXPECT_FALSE(Holds("Eval: ")) << Status();
  EXPECT_FALSE(Holds("Depth: 0/0")) << Status();
}

TEST_F(StatusTruth, AFinishedGameShowsHowItEndedAndNotTheSearchThatEndedIt) {
  // White to move takes Red's last man: 18x11.
  const std::string fen = "W:W18:B15.";
  Board position{};
  ASSERT_TRUE(ReadFen(fen, position));
  MoveList moves;
  GenerateMoves(position, moves);
  ASSERT_EQ(moves.count, 1);
  ASSERT_TRUE(IsCapture(moves.moves[0]));
  menu().times[3]->trigger();  // 0.5 s: long enough for a report that sees the win
  Paste(fen);
  window->panel()->Button(kGoButton)->click();  // the computer, White, takes
  ASSERT_TRUE(WaitUntilIdle(*window));
  ASSERT_EQ(Shown(*window).pieceCount[kBlack], 0);
  EXPECT_EQ(Status(), "Red: 0   White: 1                           Limits: 64-ply   0.5s \nWhite Wins\n");
}

}  // namespace
}  // namespace korvel
