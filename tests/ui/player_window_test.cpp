/*
 * Drives a whole checkers window with clicks, keys and menu actions, and checks what the player
 * gets back in the move list, the turn text, the board's pixels, the status line and the
 * clipboard. The window tests play by clicking cells, wait until the computer is idle where it
 * answers, and then compare the game record with what is shown. The wording of turns and
 * evaluations is checked apart from the window, through tables of facts and expected texts. The
 * settings tests open several windows in turn on one engine and one settings file, so each window
 * has to be gone before the file is read or changed, and the engine's own settings are put back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

#include <QDialog>
#include <QSettings>
#include <fstream>

#include "board/fen.h"
#include "board/score.h"
#include "board/squares.h"
#include "game_records/pdn_move_text.h"
#include "pixel_looks.h"
#include "search/engine.h"
#include "support/process.h"
#include "ui/board/board_frame.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/move_column.h"
#include "ui/panels/move_list_view.h"
#include "ui/panels/status_text.h"
#include "ui/panels/turn_text.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "ui/window/window_memory.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;
using korvel::testing::Classify;
using korvel::testing::Looks;

// Goes from the square numbers of written moves to the cell index that the click helpers and the
// board geometry take, with the square's bit as the step between.
int CellOfSquare(int square) { return CellOfBit(BitOfSquare(square)); }

// Adds short ways to the side column, to moves by square number and to screenshots. The window
// itself, its services and its engine come from the base fixture.
class PlayerWindow : public QuickGameWindow {
 protected:
  MoveColumn& column() { return *window->moveColumn(); }
  MoveListView& list() { return *window->moveColumn()->moveList(); }
  // Headline and detail come back as one text with a line break between them, which is the form
  // the expectations use.
  std::string Turn() { return column().TurnTextShown().toStdString(); }
  // The first click picks the piece up and the second names its landing square, so this is enough
  // for a single step or jump only. It neither waits for the computer's answer nor checks that the
  // move was taken, so callers look at the record themselves.
  void PlaySquares(int from, int to) {
    ClickCell(*window, CellOfSquare(from));
    ClickCell(*window, CellOfSquare(to));
  }
  // A picture of the whole window with squares of `squareSize` pixels.
  void SaveScreen(const char* name, int squareSize) {
    // The board needs eight squares plus 40 pixels: 552 for squares of 64 and 1064 for squares of
    // 128. The column's width and the heights of menu bar and panel are added, so that the layout
    // arrives at exactly this square size.
    const int boardSide = 8 * squareSize + 40;
    window->resize(boardSide + column().width(),
                   window->menuBar()->height() + window->panel()->height() + boardSide);
    // The new layout has to be processed before the geometry is read or the picture taken.
    QApplication::processEvents();
    // A fatal assertion leaves only this helper. The calling test goes on, without this picture.
    ASSERT_EQ(window->view()->geometry.squareSize, squareSize);
    QDir().mkpath(KORVEL_ARTEFACTS);
    window->grab().save(QString(KORVEL_ARTEFACTS "/%1_%2.png").arg(name).arg(squareSize));
  }
};

TEST(TurnText, SaysWhoseTurnItIsAndWhyAGameEnded) {
  // Each case builds its facts from a default TurnFacts and sets only the fields that matter, so a
  // new field needs no change in the older cases.
  struct Case {
    TurnFacts facts;
    const char* headline;
    const char* detail;
  };
  // The code's Black is the side shown as Red, so kBlackWins is expected to read "Red wins".
  const GameEnd noMoveForWhite{GameEndReason::kNoMove, GameResult::kBlackWins};
  const GameEnd repetition{GameEndReason::kRepetition, GameResult::kDraw};
  const GameEnd quiet{GameEndReason::kQuietPlies, GameResult::kDraw};
  // In computerSide 0 stands for Red, 1 for White and 2 for no computer at all. The cases also fix
  // which fact wins when several hold at once.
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
         // The duty to capture takes the place of the line that names the player's colour.
         TurnFacts f;
         f.sideToMove = kBlack;
         f.computerSide = 1;
         f.mustCapture = true;
         return f;
       }(),
       "Your move", "You must capture"},
      {[&] {
         // An unfinished jump comes before the duty to capture: the player has already begun, and
         // needs to know how to go on.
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
         // The same turn as the case before but without a search running, so the text must tell
         // how to start one.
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
      // The computer's side, waiting for GO: how to let it move matters more than its capture.
      {[&] {
         TurnFacts f;
         f.sideToMove = kWhite;
         f.computerSide = 1;
         f.mustCapture = true;
         return f;
       }(),
       "White to move", "The computer's side: GO (G) lets it move"},
      {[&] {
         // Analysis takes the place of the "Two players" line, although computerSide still says 2.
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
       "Setting up a position", "Done keeps your side; GO: the computer moves"},
      {[&] {
         // Once a game has ended the headline names the winner, and the side to move is the one
         // that is stuck.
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
         // A resignation is no GameEndReason. It shows as kNone with a result, and resignedSide
         // tells who gave up.
         TurnFacts f;
         f.sideToMove = kBlack;
         f.end = {GameEndReason::kNone, GameResult::kWhiteWins};
         f.resignedSide = kBlack;
         return f;
       }(),
       "White wins", "Red resigned"},
  };
  // Each half of the text is reported with the other half beside it, so a failure points to its
  // case.
  for (const Case& c : cases) {
    const TurnText text = DescribeTurn(c.facts);
    EXPECT_EQ(text.headline, c.headline) << c.detail;
    EXPECT_EQ(text.detail, c.detail) << c.headline;
  }
}

TEST(TurnText, ACaptureIsForcedOnlyWhenTheSideToMoveHasOne) {
  // In the first position Red's man on 15 can jump the man on 18 and land on 22. In the second, 28
  // is not next to 15, so there is nothing to take.
  Board board{};
  ASSERT_TRUE(ReadFen("B:W18:B15.", board));
  EXPECT_TRUE(CaptureIsForced(board));
  ASSERT_TRUE(ReadFen("B:W28:B15.", board));
  EXPECT_FALSE(CaptureIsForced(board));
  ASSERT_TRUE(ReadFen("W:W18:B22.", board));  // White's man on 18 cannot take backwards
  EXPECT_FALSE(CaptureIsForced(board));
}

TEST_F(PlayerWindow, TheMoveListFollowsMovesStepsAndRetractAndAClickShowsThatPly) {
  // With the computer off both sides are played by clicks, and no answer of its own changes the
  // ply counts below.
  window->menu()->actions().computerOff->trigger();
  PlaySquares(11, 15);
  PlaySquares(22, 18);
  PlaySquares(15, 22);  // the capture
  // The later lines use moves 0 to 2 without checking, so the test stops here if one of the clicks
  // was not taken.
  ASSERT_EQ(list().moveCount(), 3);
  EXPECT_EQ(list().itemOfMove(2)->text().toStdString(), "15x22");
  EXPECT_TRUE(list().itemOfMove(2)->isSelected());
  PressKey(*window, Qt::Key_Left);
  // Stepping back changes only the shown ply. From ply 3 it goes to 2, and the highlight moves
  // from move 2 to move 1.
  EXPECT_EQ(list().shownPly(), 2);
  EXPECT_TRUE(list().itemOfMove(1)->isSelected());
  EXPECT_FALSE(list().itemOfMove(2)->isSelected());
  // A click on Red's first move shows the position after it; the later moves stay listed.
  const QRect first = list().visualItemRect(list().itemOfMove(0));
  QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
  EXPECT_EQ(Record(*window).currentPly, 1);
  // At ply 1 only 11-15 has been played, so White's man stands on 22 again and Red's man is back
  // on 15.
  EXPECT_EQ(PieceCodeAt(Shown(*window), BitOfSquare(15)), kBlackMan);
  EXPECT_EQ(PieceCodeAt(Shown(*window), BitOfSquare(22)), kWhiteMan);
  EXPECT_EQ(list().moveCount(), 3);
  EXPECT_TRUE(list().itemOfMove(0)->isSelected());
  EXPECT_EQ(Turn(), "White to move\nTwo players");
  // The last move's cell again, then Retract takes back two plies.
  QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier,
                    list().visualItemRect(list().itemOfMove(2)).center());
  EXPECT_EQ(Record(*window).currentPly, 3);
  window->panel()->Button(kRetractButton)->click();
  // From ply 3 two plies back is 1, so Red's first move stays played and White is to move.
  EXPECT_EQ(Record(*window).currentPly, 1);
  EXPECT_TRUE(list().itemOfMove(0)->isSelected());
  // A different move from here replaces the rest of the game in the list.
  PlaySquares(24, 20);
  // The list held three moves. Playing on from ply 1 drops the last two and adds the new one: 3 -
  // 2 + 1 = 2.
  EXPECT_EQ(list().moveCount(), 2);
  EXPECT_EQ(list().itemOfMove(1)->text().toStdString(), "24-20");
}

TEST_F(PlayerWindow, TheTurnIsSaidInWordsAndAForcedCaptureToo) {
  // The fixture's game starts with the player as Red and the computer as White.
  EXPECT_EQ(Turn(), "Your move\nYou play Red");
  window->menu()->actions().computerOff->trigger();
  PlaySquares(11, 15);
  PlaySquares(22, 18);
  EXPECT_EQ(Turn(), "Red to move\nRed must capture");
  // The position stays the same, but Red is now the player's own side, so the same duty is put as
  // "You" instead of "Red".
  window->menu()->actions().playsWhite->trigger();
  EXPECT_EQ(Turn(), "Your move\nYou must capture");
  PlaySquares(15, 22);
  // The computer answers White's move at once: it thinks, then it is Red's turn again.
  EXPECT_EQ(Turn(), "Computer is thinking\nThe computer plays White");
  // The thinking text is read before this wait, since the computer's reply would already have
  // replaced it.
  ASSERT_TRUE(WaitUntilIdle(*window));
  EXPECT_EQ(Shown(*window).sideToMove, kBlack);
  // rfind with position 0 tests only the start of the text. The second line is left open, because
  // the computer's answer may or may not force a capture.
  EXPECT_EQ(Turn().rfind("Your move\n", 0), 0u) << Turn();
}

// The pixel a little inside a cell's top-left corner, where no piece reaches.
QRgb CornerPixel(const QImage& frame, const BoardGeometry& g, int cell) {
  const PixelPoint corner = CellCorner(g, cell);
  return frame.pixel(corner.x + 3, corner.y + 3);
}
// Reads the spot where a piece or a move dot is drawn. CellCorner's coordinates fit the composed
// frame directly, without the board's offset inside the view.
QRgb CentrePixel(const QImage& frame, const BoardGeometry& g, int cell) {
  const PixelPoint corner = CellCorner(g, cell);
  return frame.pixel(corner.x + g.squareSize / 2, corner.y + g.squareSize / 2);
}

TEST_F(PlayerWindow, TheLastMoveIsTintedAndASelectedPieceShowsWhereItCanGo) {
  window->menu()->actions().computerOff->trigger();
  // A reference to the view's own geometry, so it keeps matching the frames composed later.
  const BoardGeometry& g = window->view()->geometry;
  // Square 16 is a dark square nobody moves from or to here: the unmarked look of the spot.
  const QRgb plain = CornerPixel(window->view()->ComposeCurrentFrame(), g, CellOfSquare(16));
  PlaySquares(11, 15);
  QImage frame = window->view()->ComposeCurrentFrame();
  for (const int square : {11, 15}) {
    const QRgb marked = CornerPixel(frame, g, CellOfSquare(square));
    // Compared with the plain square instead of a fixed colour, so the check holds for any tint
    // that adds clearly more red.
    EXPECT_GT(qRed(marked), qRed(plain) + 40) << square;  // the amber tint
    EXPECT_NE(Classify(marked), Looks::DarkSquare) << square;
  }
  EXPECT_EQ(CornerPixel(frame, g, CellOfSquare(16)), plain);
  // Stepping back to the start leaves no move to mark.
  PressKey(*window, Qt::Key_Left);
  // Composed anew, because the earlier image is a picture of the moment and doesn't follow the
  // window.
  frame = window->view()->ComposeCurrentFrame();
  EXPECT_EQ(CornerPixel(frame, g, CellOfSquare(11)), plain);
  EXPECT_EQ(CornerPixel(frame, g, CellOfSquare(15)), plain);

  // Red's man on 9 can go to 13 and 14: a light dot on each, none elsewhere.
  ClickCell(*window, CellOfSquare(9));
  frame = window->view()->ComposeCurrentFrame();
  // The dots are light enough to be classed as a white piece. Squares 13 and 14 hold no piece
  // here, so that class can only come from a dot.
  for (const int square : {13, 14}) EXPECT_EQ(Classify(CentrePixel(frame, g, CellOfSquare(square))), Looks::WhitePiece);
  EXPECT_EQ(Classify(CentrePixel(frame, g, CellOfSquare(16))), Looks::DarkSquare);
  window->view()->ClearSelection();
  frame = window->view()->ComposeCurrentFrame();
  // With the selection gone the dot has to go too, leaving the bare dark square.
  EXPECT_EQ(Classify(CentrePixel(frame, g, CellOfSquare(13))), Looks::DarkSquare);

  // A double jump shows its next landing square at each step.
  QApplication::clipboard()->setText("B:W6,15,32:B1.");
  window->menu()->actions().pastePosition->trigger();
  window->menu()->actions().computerOff->trigger();
  ClickCell(*window, CellOfSquare(1));
  // Only the next landing is offered, so 19 must not be in the list while the man still stands on
  // 1.
  EXPECT_EQ(window->controller().NextLandings(BitOfSquare(1)), std::vector<int>{BitOfSquare(10)});
  ClickCell(*window, CellOfSquare(10));
  // Half-way through the jump the question is asked from 10, the square the man has reached,
  // although the move isn't complete.
  EXPECT_EQ(window->controller().NextLandings(BitOfSquare(10)), std::vector<int>{BitOfSquare(19)});
  frame = window->view()->ComposeCurrentFrame();
  EXPECT_EQ(Classify(CentrePixel(frame, g, CellOfSquare(19))), Looks::WhitePiece);
}

TEST_F(PlayerWindow, SquareNumbersComeAndGoWithTheirMenuItem) {
  const BoardGeometry& g = window->view()->geometry;
  // Counts nearly white pixels in the cell's top-left part, a third of its width by a quarter of
  // its height. With squares of 64 pixels that is 21 by 16.
  auto lightPixelsInCorner = [&](const QImage& frame, int cell) {
    const PixelPoint corner = CellCorner(g, cell);
    int light = 0;
    for (int y = 0; y < g.squareSize / 4; ++y)
      for (int x = 0; x < g.squareSize / 3; ++x) {
        const QRgb p = frame.pixel(corner.x + x, corner.y + y);
        light += qRed(p) > 220 && qGreen(p) > 220 && qBlue(p) > 200;
      }
    return light;
  };
  const int cell = CellOfSquare(16);  // an empty dark square
  const QImage without = window->view()->ComposeCurrentFrame();
  // The empty square must give zero first, otherwise the later count would not prove that a number
  // was drawn.
  EXPECT_EQ(lightPixelsInCorner(without, cell), 0);
  window->menu()->actions().squareNumbers->trigger();
  EXPECT_TRUE(window->view()->squareNumbers);
  EXPECT_TRUE(window->menu()->actions().squareNumbers->isChecked());
  // A loose lower bound, since the number of light pixels depends on the font and the square size.
  EXPECT_GT(lightPixelsInCorner(window->view()->ComposeCurrentFrame(), cell), 5);
  window->menu()->actions().squareNumbers->trigger();
  EXPECT_FALSE(window->menu()->actions().squareNumbers->isChecked());
  // Compares whole images: switching the numbers off again must restore every pixel of the board.
  EXPECT_EQ(window->view()->ComposeCurrentFrame(), without);
}

TEST(EvalWords, TheEvaluationIsExplainedFromRedsPointOfView) {
  // Positive scores favour Red. 35 and -35 must give the same words for opposite sides, and a
  // small value such as -10 still counts as even.
  const std::pair<int, const char*> cases[] = {
      {0, "about even"},          {-10, "about even"},        {35, "Red slightly better"},
      {-35, "White slightly better"}, {120, "Red better"},    {-400, "White clearly ahead"},
      {WinAt(7), "Red wins in 7"}, {LossAt(11), "White wins in 10"},
  };
  for (const auto& [score, words] : cases) EXPECT_EQ(EvalMeaning(score), words) << score;
  // The report's line says it beside the number (reports carry White's point of view).
  ReportText text;
  SearchReport report;
  report.hasScore = true;
  // Minus 35 from White's point of view is 35 from Red's, so the line must turn the sign round
  // before it picks the words.
  report.score = -35;
  report.depth = 3;
  // Only the beginning of the line is compared; what follows "Depth: 3/" is left open.
  EXPECT_EQ(text.Lines(report, 1).rfind("Eval: 35 (Red's view: Red slightly better)  Depth: 3/", 0), 0u)
      << text.Lines(report, 1);
}

TEST_F(PlayerWindow, StandardKeysTakeBackAndForwardAndTheBareKeysStillWork) {
  window->show();
  window->activateWindow();
  // Qt matches menu shortcuts only in the active window, so the key presses must wait for
  // activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  PlaySquares(11, 15);  // the computer (White) answers
  ASSERT_TRUE(WaitUntilIdle(*window));
  // One click move and one answer make two plies, which is the distance Ctrl+Z and Ctrl+Y are
  // expected to cover against the computer.
  ASSERT_EQ(Record(*window).currentPly, 2);
  // Ctrl+Z takes back the player's move with the computer's answer: Red's turn again.
  QTest::keyClick(window->view(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Record(*window).currentPly, 0);
  QTest::keyClick(window->view(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Record(*window).currentPly, 2);
  QTest::keyClick(window->view(), Qt::Key_Z, Qt::ControlModifier);
  // Ctrl+Shift+Z goes forward just as Ctrl+Y does.
  QTest::keyClick(window->view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Record(*window).currentPly, 2);
  // Going forward replays recorded moves, so it must not set the computer thinking.
  EXPECT_FALSE(window->controller().Searching());
  // With two players a step is one ply.
  window->menu()->actions().computerOff->trigger();
  QTest::keyClick(window->view(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Record(*window).currentPly, 1);
  QTest::keyClick(window->view(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Record(*window).currentPly, 2);
  // The bare H still clears the table; Ctrl+H asks for a hint instead.
  QTest::keyClick(window->view(), Qt::Key_H);
  EXPECT_EQ(window->panel()->StatusText().toStdString(), "Hash Cleared");
  QTest::keyClick(window->view(), Qt::Key_H, Qt::ControlModifier);
  // A quick search may have delivered the hint already, so either a pending request or a finished
  // hint is accepted here. The next line then waits for the move itself.
  EXPECT_TRUE(window->controller().HintPending() || window->controller().HintMove() != kNoMove);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->controller().HintMove() != kNoMove; }, 20000));
}

TEST_F(PlayerWindow, AHintShowsTheBestMoveAsAnArrowAndPlaysNothing) {
  PlaySquares(11, 15);
  ASSERT_TRUE(WaitUntilIdle(*window));
  const std::string before = WriteFen(Shown(*window));
  const int ply = Record(*window).currentPly;
  // Taken before the hint, as the picture that the frame with the arrow is compared with.
  const QImage plain = window->view()->ComposeCurrentFrame();
  window->menu()->actions().hint->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->controller().HintMove() != kNoMove; }, 20000));
  // The hint's search must be over before the position is compared, so that a move played by
  // mistake would show.
  ASSERT_TRUE(WaitUntilIdle(*window));
  const Move hint = window->controller().HintMove();
  EXPECT_EQ(WriteFen(Shown(*window)), before);
  EXPECT_EQ(Record(*window).currentPly, ply);
  // The shown ply and the number of recorded moves are separate values, and a hint must change
  // neither.
  EXPECT_EQ(window->controller().RecordedMoves(), ply);
  EXPECT_EQ(Shown(*window).sideToMove, kBlack);
  const std::string status = window->panel()->StatusText().toStdString();
  EXPECT_EQ(status.rfind("Hint: " + PdnMoveText(hint), 0), 0u) << status;
  // The arrow: the frame differs half-way along the hinted move's first step.
  const BoardGeometry& g = window->view()->geometry;
  const PixelPoint from = window->view()->CellCentre(CellOfBit(MoveFrom(hint)));
  // The first landing square is used, so for a double jump the point lies on the first leg and not
  // on a line across the whole route.
  const PixelPoint to = window->view()->CellCentre(MoveLandingCells(hint)[0]);
  // CellCentre answers in view coordinates while the frame begins at the board's corner, hence the
  // subtraction of boardLeft and boardTop.
  const int x = (from.x + to.x) / 2 - g.boardLeft, y = (from.y + to.y) / 2 - g.boardTop;
  EXPECT_NE(window->view()->ComposeCurrentFrame().pixel(x, y), plain.pixel(x, y));
  // Playing the hinted move takes the arrow away; the computer answers as usual.
  EnterMove(*window, hint, false);
  EXPECT_EQ(window->controller().HintMove(), kNoMove);
  // Checked before the wait, so it counts the player's move alone. The computer's answer makes it
  // ply + 2.
  EXPECT_EQ(Record(*window).currentPly, ply + 1);
  ASSERT_TRUE(WaitUntilIdle(*window));
  EXPECT_EQ(Record(*window).currentPly, ply + 2);
  // No hint while the game is set up, and none for the computer's own turn.
  window->menu()->actions().positionEdit->trigger();
  window->menu()->actions().hint->trigger();
  EXPECT_EQ(window->panel()->StatusText().toStdString(), "No hint while setting up a position.");
  // The refusal must also leave no request waiting that could show a hint later.
  EXPECT_FALSE(window->controller().HintPending());
}

TEST_F(PlayerWindow, ResignEndsTheGameWithTheResultInTheRecordTheBannerAndTheTurn) {
  std::vector<std::string> questions;
  bool resign = false;
  // Stands in for the real question box, which would block the test. It captures `resign` by
  // reference, so changing that variable changes the answer to the next question.
  services.confirmBox = [&](QWidget*, const QString& title, const QString& text) {
    questions.push_back(title.toStdString() + ": " + text.toStdString());
    return resign;
  };
  PlaySquares(11, 15);
  ASSERT_TRUE(WaitUntilIdle(*window));
  // Resign asks first: No keeps the game going.
  window->menu()->actions().resign->trigger();
  EXPECT_EQ(questions, std::vector<std::string>{"Resign: Resign the game? Red gives up, and White wins."});
  // -1 means that nobody has resigned. The record's result stays empty as well, so the game is
  // still open.
  EXPECT_EQ(window->controller().ResignedSide(), -1);
  EXPECT_FALSE(Record(*window).result.has_value());
  EXPECT_EQ(Turn().rfind("Your move\n", 0), 0u) << Turn();  // (its reply may force a capture)
  resign = true;
  window->menu()->actions().resign->trigger();
  EXPECT_EQ(window->controller().ResignedSide(), kBlack);
  EXPECT_EQ(Record(*window).result, GameResult::kWhiteWins);
  // The banner takes the winner's side, the opposite of ResignedSide.
  EXPECT_EQ(window->view()->BannerState(), kWhite);
  EXPECT_EQ(Turn(), "White wins\nRed resigned");
  EXPECT_NE(window->panel()->StatusText().indexOf("Red resigned : White Wins"), -1)
      << window->panel()->StatusText().toStdString();
  // The game is over: no move is taken, GO says why, and the copied game carries the result.
  const int ply = Record(*window).currentPly;
  PlaySquares(9, 14);
  // The same two clicks on 9 and 14 are played further down once the game goes on, so here only
  // the resignation stops them.
  EXPECT_EQ(Record(*window).currentPly, ply);
  window->panel()->Button(kGoButton)->click();
  EXPECT_FALSE(window->controller().Searching());
  window->menu()->actions().copyTranscript->trigger();
  // The transcript gives Red's score first, so White's win reads 0-1.
  EXPECT_NE(QApplication::clipboard()->text().indexOf("0-1"), -1) << QApplication::clipboard()->text().toStdString();
  // Taking the moves back goes on with the game.
  window->menu()->actions().takeBack->trigger();
  // Taking back has to clear the resignation too, or the game would stay over at the earlier ply.
  EXPECT_EQ(window->controller().ResignedSide(), -1);
  EXPECT_EQ(Turn(), "Your move\nYou play Red");
  // With two players the side to move resigns.
  window->menu()->actions().computerOff->trigger();
  // After Red's 9-14 White is to move, so the next question and the result must be about White.
  PlaySquares(9, 14);
  window->menu()->actions().resign->trigger();
  EXPECT_EQ(questions.back(), "Resign: Resign the game? White gives up, and Red wins.");
  EXPECT_EQ(window->controller().ResignedSide(), kWhite);
  EXPECT_EQ(Record(*window).result, GameResult::kBlackWins);
  EXPECT_EQ(window->view()->BannerState(), kBlack);
}

TEST_F(PlayerWindow, HelpShowsTheControlsAndAboutTheEnginesFacts) {
  window->menu()->actions().controlsHelp->trigger();
  // The dialogs are looked up by object name among the window's descendants, so they must have the
  // window as parent and keep these names.
  auto* help = window->findChild<QDialog*>("helpDialog");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  window->menu()->actions().about->trigger();
  auto* about = window->findChild<QDialog*>("aboutDialog");
  ASSERT_NE(about, nullptr);
  const QString text = about->findChild<QLabel*>("aboutDialogText")->text();
  EXPECT_NE(text.indexOf("Bench signature"), -1);
  // The expected label is read from the engine and escaped like the dialog's rich text, so the
  // test doesn't depend on which nets are loaded.
  EXPECT_NE(text.indexOf(QString::fromStdString(engine.nets.sourceLabel).toHtmlEscaped()), -1);
  help->close();
  about->close();
}

// ---- Remembered settings ----

class RememberedSettings : public ::testing::Test {
 protected:
  // Remembering is switched on here, with a file in a temporary folder, so no stored settings from
  // elsewhere are read or overwritten.
  void SetUp() override {
    services.rememberSettings = true;
    services.settingsFile = QString::fromStdString((folder.path() / "korvel.conf").string());
  }
  // The windows change the settings of an engine that other tests use too, so they are put back
  // after every test.
  void TearDown() override { RestoreEngineSettings(); }
  // Waits for the window and then for the hash table, because a remembered table size may still be
  // being applied when the window is ready.
  std::unique_ptr<CheckersWindow> Open() {
    auto window = std::make_unique<CheckersWindow>(engine, services);
    EXPECT_TRUE(window->Create());
    EXPECT_TRUE(WaitUntilReady(*window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->controller().TableBusy(); }, 30000));
    return window;
  }
  korvel::testing::TempFolder folder;
  WindowServices services = korvel::testing::TestServices();
};

TEST_F(RememberedSettings, TheLevelBoardAndFolderComeBackInTheNextWindow) {
  // Kept so that the table can go back to this size at the end of the test.
  const int tableBefore = engine.table.SizeMegabytes();
  {
    auto first = Open();
    first->menu()->actions().depths[4]->trigger();  // 10 plies
    first->menu()->actions().times[3]->trigger();   // 0.5 s
    first->menu()->actions().flipBoard->trigger();
    first->menu()->actions().squareNumbers->trigger();
    first->menu()->actions().animationHalf->trigger();
    first->menu()->actions().hashSizes[1]->trigger();  // 32 MB
    // The table is resized in the background, so the new size has to be in force before the window
    // closes and its settings are stored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->controller().HashMegabytes() == 32; }, 30000));
    // A folder that exists: only an ordinary folder is remembered.
    first->memory()->SetLastFolder(QString::fromStdString(folder.path().string()));
    first->resize(1000, 760);
    first->close();
  }
  // Reads the file directly, so a fault in saving can be told from a fault in loading.
  QSettings store(services.settingsFile, QSettings::IniFormat);
  const WindowSettings saved = LoadWindowSettings(store);
  EXPECT_EQ(saved.depthLimit, 10);
  EXPECT_EQ(saved.hashMegabytes, 32);
  EXPECT_FALSE(saved.geometry.isEmpty());
  // The engine goes back to another table: the next window asks for the remembered one.
  auto second = Open();
  second->menu()->actions().hashSizes[3]->trigger();  // 128 MB, then a new window again
  ASSERT_TRUE(QTest::qWaitFor([&] { return second->controller().HashMegabytes() == 128; }, 30000));
  second->close();
  // The second window must be gone before the file is edited, so that nothing it stores can
  // overwrite the 32 set below.
  second.reset();
  {
    QSettings again(services.settingsFile, QSettings::IniFormat);
    // The engine now holds 128 MB and the file says 32, so the third window passes only if it
    // really resizes the table. The block ends the store and writes the value out before that
    // window opens.
    again.setValue("engine/hashMegabytes", 32);
  }
  auto third = Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return third->controller().HashMegabytes() == 32; }, 30000));
  EXPECT_EQ(third->controller().DepthLimit(), 10);
  EXPECT_EQ(third->controller().TimeLimit(), 0.5f);
  EXPECT_TRUE(third->view()->geometry.flipped);
  EXPECT_TRUE(third->view()->squareNumbers);
  EXPECT_EQ(third->view()->animationSeconds, 0.5f);
  EXPECT_TRUE(third->menu()->actions().depths[4]->isChecked());
  EXPECT_TRUE(third->menu()->actions().squareNumbers->isChecked());
  EXPECT_EQ(third->memory()->LastFolder().toStdString(), folder.path().string());
  // The width comes from the stored geometry, set by the first window's resize to 1000 by 760.
  EXPECT_EQ(third->width(), 1000);
  // Leave the engine's table as the other tests expect it.
  third->controller().ResizeHash(tableBefore);
  // The resize runs in the background, so the test waits for it before the window goes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return third->controller().HashMegabytes() == tableBefore; }, 30000));
}

TEST_F(RememberedSettings, ABrokenStoreGivesTheDefaults) {
  // The length 8 keeps the leading zero byte, which would otherwise make the string empty. The
  // stream closes at the end of the statement, before the window reads the file.
  std::ofstream(services.settingsFile.toStdString(), std::ios::binary)
      << std::string("\0\xff[[[\n=\x01", 8) << "[level\ndepth=abc\n[board]\nflipped=sideways\n";
  auto window = Open();
  // These are the default values themselves: 64 plies, 1 second, no flip, no numbers and a quarter
  // of a second for animation.
  EXPECT_EQ(window->controller().DepthLimit(), 64);
  EXPECT_EQ(window->controller().TimeLimit(), 1.0f);
  EXPECT_FALSE(window->view()->geometry.flipped);
  EXPECT_FALSE(window->view()->squareNumbers);
  EXPECT_EQ(window->view()->animationSeconds, 0.25f);
}

// Pictures of every screen this window added, at 64 and 128 pixels a square, for people to look
// at (build/tests/ui/artefacts); each checks the one thing it shows.
TEST_F(PlayerWindow, ScreensAtTwoSquareSizes) {
  window->menu()->actions().computerOff->trigger();
  PlaySquares(11, 15);
  PlaySquares(22, 18);
  // Selecting the man that must capture brings its landing mark into the picture.
  ClickCell(*window, CellOfSquare(15));
  EXPECT_EQ(Turn(), "Red to move\nRed must capture");
  for (const int size : {64, 128}) SaveScreen("capture_forced", size);

  // Clears the marks of the selected man, so they don't appear in the next pictures.
  window->view()->ClearSelection();
  window->menu()->actions().squareNumbers->trigger();
  ASSERT_TRUE(window->view()->squareNumbers);
  for (const int size : {64, 128}) SaveScreen("square_numbers", size);
  window->menu()->actions().squareNumbers->trigger();

  // The computer takes White while Red is to move, so the hint is asked for on the player's own
  // turn.
  window->menu()->actions().playsWhite->trigger();
  window->menu()->actions().hint->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->controller().HintMove() != kNoMove; }, 20000));
  for (const int size : {64, 128}) SaveScreen("hint", size);

  // Analysis for a moment: the report's long variation wraps in the status text.
  window->menu()->actions().analyze->trigger();
  // These words arrive with a report that has a score. The extra 1.5 seconds give the search time
  // to go deeper and lengthen its variation.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->panel()->StatusText().contains("Red's view"); }, 20000));
  QTest::qWait(1500);
  for (const int size : {64, 128}) SaveScreen("analysis_status", size);
  // Gives the player the Red side again after the analysis, so the resignation that follows is
  // Red's.
  window->menu()->actions().playsWhite->trigger();

  // Says yes to the resign question only, and any other confirmation gets a no.
  services.confirmBox = [](QWidget*, const QString& title, const QString&) { return title == "Resign"; };
  window->menu()->actions().resign->trigger();
  EXPECT_EQ(Turn(), "White wins\nRed resigned");
  for (const int size : {64, 128}) SaveScreen("resigned", size);

  window->menu()->actions().controlsHelp->trigger();
  window->menu()->actions().about->trigger();
  for (const char* name : {"helpDialog", "aboutDialog"}) {
    auto* dialog = window->findChild<QDialog*>(name);
    ASSERT_NE(dialog, nullptr) << name;
    // Lets the dialog finish its layout and drawing before the picture is taken.
    QApplication::processEvents();
    dialog->grab().save(QString(KORVEL_ARTEFACTS "/%1.png").arg(name));
    dialog->close();
  }
}

}  // namespace
}  // namespace korvel
