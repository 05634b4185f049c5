#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

#include "board/fen.h"
#include "board/squares.h"
#include "pixel_looks.h"
#include "search/engine.h"
#include "ui/bottom_panel.h"
#include "ui/check_menu.h"
#include "ui/checkers_window.h"
#include "ui/move_column.h"
#include "ui/move_list_view.h"
#include "ui/turn_text.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

int CellOfSquare(int square) { return CellOfBit(BitOfSquare(square)); }

class PlayerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<CheckersWindow>(engine);
    ASSERT_TRUE(window->Create());
    ASSERT_TRUE(WaitUntilReady(*window));
    StartWithoutBook();
    window->OnCommand(kAnimationOffCommand);
    window->OnCommand(kFirstDepthCommand + 12);
    window->OnCommand(kFirstTimeCommand);  // 0.05 s a move
    QApplication::processEvents();
  }
  void TearDown() override {
    window->controller().StopSearch();
    window.reset();
    RestoreEngineSettings();
  }
  MoveColumn& column() { return *window->moveColumn(); }
  MoveListView& list() { return *window->moveColumn()->moveList(); }
  std::string Turn() { return column().TurnTextShown().toStdString(); }
  void PlaySquares(int from, int to) {
    ClickCell(*window, CellOfSquare(from));
    ClickCell(*window, CellOfSquare(to));
  }
  // A picture of the whole window with squares of `squareSize` pixels.
  void SaveScreen(const char* name, int squareSize) {
    const int boardSide = 8 * squareSize + 40;
    window->resize(boardSide + column().width(),
                   window->menuBar()->height() + window->panel()->height() + boardSide);
    QApplication::processEvents();
    ASSERT_EQ(window->view()->geometry.squareSize, squareSize);
    QDir().mkpath(KORVEL_ARTEFACTS);
    window->grab().save(QString(KORVEL_ARTEFACTS "/%1_%2.png").arg(name).arg(squareSize));
  }
  std::unique_ptr<CheckersWindow> window;
};

TEST(TurnText, SaysWhoseTurnItIsAndWhyAGameEnded) {
  struct Case {
    TurnFacts facts;
    const char* headline;
    const char* detail;
  };
  const GameEnd noMoveForWhite{GameEndReason::kNoMove, GameResult::kBlackWins};
  const GameEnd repetition{GameEndReason::kRepetition, GameResult::kDraw};
  const GameEnd quiet{GameEndReason::kQuietPlies, GameResult::kDraw};
  const Case cases[] = {
      {[&] {
         TurnFacts f;
         f.sideToMove = kBlack;
         f.computerSide = 1;
         return f;
       }(),
       "Your move", "You play Red"},
      {[&] {
         TurnFacts f;
         f.sideToMove = kWhite;
         f.computerSide = 0;
         return f;
       }(),
       "Your move", "You play White"},
      {[&] {
         TurnFacts f;
         f.sideToMove = kBlack;
         f.computerSide = 1;
         f.mustCapture = true;
         return f;
       }(),
       "Your move", "You must capture"},
      {[&] {
         TurnFacts f;
         f.sideToMove = kBlack;
         f.computerSide = 1;
         f.routeInProgress = true;
         f.mustCapture = true;
         return f;
       }(),
       "Your move", "Finish the jump: click each square it lands on"},
      {[&] {
         TurnFacts f;
         f.sideToMove = kWhite;
         f.computerSide = 1;
         f.thinking = true;
         return f;
       }(),
       "Computer is thinking", "The computer plays White"},
      {[&] {
         TurnFacts f;
         f.sideToMove = kWhite;
         f.computerSide = 1;
         return f;
       }(),
       "White to move", "The computer's side: GO (G) lets it move"},
      {[&] {
         TurnFacts f;
         f.sideToMove = kWhite;
         f.computerSide = 2;
         return f;
       }(),
       "White to move", "Two players"},
      {[&] {
         TurnFacts f;
         f.sideToMove = kWhite;
         f.computerSide = 2;
         f.mustCapture = true;
         return f;
       }(),
       "White to move", "White must capture"},
      {[&] {
         TurnFacts f;
         f.sideToMove = kBlack;
         f.computerSide = 2;
         f.analysing = true;
         return f;
       }(),
       "Red to move", "The computer analyses"},
      {[&] {
         TurnFacts f;
         f.sideToMove = kBlack;
         f.settingUp = true;
         return f;
       }(),
       "Setting up a position", "GO (or Position Edit) ends set-up"},
      {[&] {
         TurnFacts f;
         f.sideToMove = kWhite;
         f.end = noMoveForWhite;
         return f;
       }(),
       "Red wins", "White has no move left"},
      {[&] {
         TurnFacts f;
         f.sideToMove = kBlack;
         f.end = repetition;
         return f;
       }(),
       "Draw by repetition", "The same position stood for the third time"},
      {[&] {
         TurnFacts f;
         f.sideToMove = kBlack;
         f.end = quiet;
         return f;
       }(),
       "Draw by the 40-move rule", "40 moves each without a capture or a man move"},
      {[&] {
         TurnFacts f;
         f.sideToMove = kBlack;
         f.end = {GameEndReason::kNone, GameResult::kWhiteWins};
         f.resignedSide = kBlack;
         return f;
       }(),
       "White wins", "Red resigned"},
  };
  for (const Case& c : cases) {
    const TurnText text = DescribeTurn(c.facts);
    EXPECT_EQ(text.headline, c.headline) << c.detail;
    EXPECT_EQ(text.detail, c.detail) << c.headline;
  }
}

TEST(TurnText, ACaptureIsForcedOnlyWhenTheSideToMoveHasOne) {
  Board board{};
  ASSERT_TRUE(ReadFen("B:W18:B15.", board));
  EXPECT_TRUE(CaptureIsForced(board));
  ASSERT_TRUE(ReadFen("B:W28:B15.", board));
  EXPECT_FALSE(CaptureIsForced(board));
  ASSERT_TRUE(ReadFen("W:W18:B22.", board));  // White's man on 18 cannot take backwards
  EXPECT_FALSE(CaptureIsForced(board));
}

TEST_F(PlayerWindow, TheMoveListFollowsMovesStepsAndRetractAndAClickShowsThatPly) {
  window->OnCommand(kComputerOffCommand);
  PlaySquares(11, 15);
  PlaySquares(22, 18);
  PlaySquares(15, 22);  // the capture
  ASSERT_EQ(list().moveCount(), 3);
  EXPECT_EQ(list().itemOfMove(2)->text().toStdString(), "15x22");
  EXPECT_TRUE(list().itemOfMove(2)->isSelected());
  PressKey(*window, Qt::Key_Left);
  EXPECT_EQ(list().shownPly(), 2);
  EXPECT_TRUE(list().itemOfMove(1)->isSelected());
  EXPECT_FALSE(list().itemOfMove(2)->isSelected());
  // A click on Red's first move shows the position after it; the later moves stay listed.
  const QRect first = list().visualItemRect(list().itemOfMove(0));
  QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
  EXPECT_EQ(Record(*window).currentPly, 1);
  EXPECT_EQ(PieceCodeAt(Shown(*window), BitOfSquare(15)), kBlackMan);
  EXPECT_EQ(PieceCodeAt(Shown(*window), BitOfSquare(22)), kWhiteMan);
  EXPECT_EQ(list().moveCount(), 3);
  EXPECT_TRUE(list().itemOfMove(0)->isSelected());
  EXPECT_EQ(Turn(), "White to move\nTwo players");
  // The last move's cell again, then Retract takes back two plies.
  QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier,
                    list().visualItemRect(list().itemOfMove(2)).center());
  EXPECT_EQ(Record(*window).currentPly, 3);
  window->OnCommand(kRetractButton);
  EXPECT_EQ(Record(*window).currentPly, 1);
  EXPECT_TRUE(list().itemOfMove(0)->isSelected());
  // A different move from here replaces the rest of the game in the list.
  PlaySquares(24, 20);
  EXPECT_EQ(list().moveCount(), 2);
  EXPECT_EQ(list().itemOfMove(1)->text().toStdString(), "24-20");
}

TEST_F(PlayerWindow, TheTurnIsSaidInWordsAndAForcedCaptureToo) {
  EXPECT_EQ(Turn(), "Your move\nYou play Red");
  window->OnCommand(kComputerOffCommand);
  PlaySquares(11, 15);
  PlaySquares(22, 18);
  EXPECT_EQ(Turn(), "Red to move\nRed must capture");
  window->OnCommand(kPlaysWhiteCommand);
  EXPECT_EQ(Turn(), "Your move\nYou must capture");
  PlaySquares(15, 22);
  // The computer answers White's move at once: it thinks, then it is Red's turn again.
  EXPECT_EQ(Turn(), "Computer is thinking\nThe computer plays White");
  ASSERT_TRUE(WaitUntilIdle(*window));
  EXPECT_EQ(Shown(*window).sideToMove, kBlack);
  EXPECT_EQ(Turn().rfind("Your move\n", 0), 0u) << Turn();
}

TEST_F(PlayerWindow, Screens) {
  window->OnCommand(kComputerOffCommand);
  PlaySquares(11, 15);
  PlaySquares(22, 18);
  ClickCell(*window, CellOfSquare(15));
  for (const int size : {64, 128}) SaveScreen("capture_forced", size);
}

}  // namespace
}  // namespace korvel
