// The game clocks in the window, on a clock the test moves by hand: the side to move's clock
// runs beside the board, a move charges it, stepping back pauses and shows the time of the shown
// move, a flag fall ends the game on time; and the computer playing both sides plays a game out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

#include "board/squares.h"
#include "game_records/transcript.h"
#include "ui/board/result_banner.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/clock_faces.h"
#include "ui/panels/move_column.h"
#include "ui/window/play_tools.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

int CellOfSquare(int square) { return CellOfBit(BitOfSquare(square)); }

class ClockWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    services.clock.now = [this] { return now; };
    window = std::make_unique<CheckersWindow>(engine, services);
    ASSERT_TRUE(window->Create());
    ASSERT_TRUE(WaitUntilReady(*window));
    StartWithoutBook();
    window->menu()->actions().animationOff->trigger();
    window->menu()->actions().depths[0]->trigger();  // 2 plies: quick replies
    window->menu()->actions().times[0]->trigger();
    QApplication::processEvents();
  }
  void TearDown() override {
    window->controller().StopSearch();
    window.reset();
    RestoreEngineSettings();
  }
  void StartTimedGame(PlayerColour colour, TimeControl control) {
    NewGameChoice choice;
    choice.colour = colour;
    choice.control = control;
    window->playTools()->StartGame(choice);
    QApplication::processEvents();
  }
  std::string Turn() const { return window->moveColumn()->TurnTextShown().toStdString(); }
  ClockFace& Face(int side) const { return *window->playTools()->clocks()->FaceOf(side); }
  std::string Shown(int side) const { return Face(side).TimeShown().toStdString(); }
  // Lets the window's timers run until `done` holds.
  bool WaitFor(const std::function<bool()>& done, int milliseconds = 5000) {
    return QTest::qWaitFor(done, milliseconds);
  }
  void PlaySquares(int from, int to) {
    ClickCell(*window, CellOfSquare(from));
    ClickCell(*window, CellOfSquare(to));
  }
  void SaveScreen(const char* name, int squareSize) {
    const int boardSide = 8 * squareSize + 40;
    window->resize(boardSide + window->moveColumn()->width(),
                   window->menuBar()->height() + window->panel()->height() + boardSide);
    QApplication::processEvents();
    ASSERT_EQ(window->view()->geometry.squareSize, squareSize);
    QDir().mkpath(KORVEL_ARTEFACTS);
    window->grab().save(QString(KORVEL_ARTEFACTS "/%1_%2.png").arg(name).arg(squareSize));
  }

  double now = 5000;
  WindowServices services = TestServices();
  std::unique_ptr<CheckersWindow> window;
};

TEST_F(ClockWindow, TheSideToMovesClockRunsAndSteppingBackShowsTheTimeOfTheShownMove) {
  // Untimed: no clocks beside the board.
  EXPECT_FALSE(Face(kBlack).isVisibleTo(window.get()));
  StartTimedGame(PlayerColour::kRed, {180, 2});
  ASSERT_TRUE(Face(kBlack).isVisibleTo(window.get()));
  EXPECT_EQ(Shown(kBlack), "3:00");
  EXPECT_EQ(Shown(kWhite), "3:00");
  EXPECT_TRUE(Face(kBlack).RunningShown());
  EXPECT_FALSE(Face(kWhite).RunningShown());
  // Red at the bottom, next to its pieces; White's clock above the move column.
  EXPECT_EQ(&Face(kWhite), window->playTools()->clocks()->top());

  now += 12.5;
  ASSERT_TRUE(WaitFor([&] { return Shown(kBlack) == "2:47"; })) << Shown(kBlack);
  PlaySquares(11, 15);
  // 167.5 s and the increment; then the computer's reply (time stands still for it here).
  ASSERT_TRUE(WaitUntilIdle(*window));
  ASSERT_EQ(window->controller().RecordedMoves(), 2);
  EXPECT_EQ(Shown(kBlack), "2:49");
  EXPECT_EQ(Shown(kWhite), "3:02");
  EXPECT_TRUE(Face(kBlack).RunningShown());

  // Stepping back pauses the clocks and shows what they read after Red's move.
  now += 30;
  window->ShowPly(1);
  QApplication::processEvents();
  EXPECT_FALSE(Face(kBlack).RunningShown());
  EXPECT_FALSE(Face(kWhite).RunningShown());
  EXPECT_EQ(Shown(kBlack), "2:49");
  EXPECT_EQ(Shown(kWhite), "3:00");
  now += 1000;  // nothing runs meanwhile
  QTest::qWait(150);
  EXPECT_EQ(Shown(kWhite), "3:00");
  // Back at the end, Red's clock goes on with the 30 seconds it used before the step.
  window->ShowPly(kGameSlots);
  QApplication::processEvents();
  EXPECT_TRUE(Face(kBlack).RunningShown());
  EXPECT_EQ(Shown(kBlack), "2:19");
  // Set-up holds them too.
  window->menu()->actions().positionEdit->trigger();
  EXPECT_FALSE(Face(kBlack).RunningShown());
  now += 50;
  QTest::qWait(150);
  EXPECT_EQ(Shown(kBlack), "2:19");

  for (const int size : {64, 128}) ASSERT_NO_FATAL_FAILURE(SaveScreen("clocks_setup", size));

  // The position set up starts a new game on full clocks; a pasted one has none.
  window->menu()->actions().positionEdit->trigger();
  ASSERT_FALSE(window->controller().SetupMode());
  EXPECT_EQ(Shown(kBlack), "3:00");
  EXPECT_TRUE(Face(kBlack).RunningShown());
  QApplication::clipboard()->setText("B:W21,22:B9,10.");
  window->menu()->actions().pastePosition->trigger();
  EXPECT_FALSE(window->controller().Timed());
  EXPECT_FALSE(Face(kBlack).isVisibleTo(window.get()));
}

TEST_F(ClockWindow, AOneMinuteGameWhereNobodyMovesEndsWhiteWinsOnTime) {
  StartTimedGame(PlayerColour::kRed, {60, 0});
  now += 50.55;
  ASSERT_TRUE(WaitFor([&] { return Shown(kBlack) == "0:09.4"; })) << Shown(kBlack);  // tenths under 10 s
  for (const int size : {64, 128}) ASSERT_NO_FATAL_FAILURE(SaveScreen("clocks_running_low", size));
  now += 9.45;
  ASSERT_TRUE(WaitFor([&] { return window->controller().LostOnTimeSide() == kBlack; }));
  EXPECT_EQ(Turn(), "White wins on time\nRed lost on time");
  EXPECT_EQ(window->view()->BannerState(), kWhite);
  EXPECT_EQ(window->view()->BannerText().toStdString(), "White wins on time");
  EXPECT_NE(window->panel()->StatusText().toStdString().find("Red lost on time : White Wins"),
            std::string::npos)
      << window->panel()->StatusText().toStdString();
  EXPECT_EQ(window->controller().game().result, GameResult::kWhiteWins);
  const std::string pdn = WriteTranscript(window->controller().game());
  EXPECT_NE(pdn.find("[Result \"0-1\"]\r\n[Termination \"time forfeit\"]"), std::string::npos) << pdn;
  EXPECT_EQ(Shown(kBlack), "0:00");
  EXPECT_EQ(Face(kBlack).findChild<QLabel*>("ClockSide")->text().toStdString(), "Red, time up");
  EXPECT_EQ(Shown(kWhite), "1:00");
  EXPECT_EQ(window->controller().ClockRunning(), -1);
  for (const int size : {64, 128}) ASSERT_NO_FATAL_FAILURE(SaveScreen("clocks_flag_fell", size));
  // Red's move comes too late: refused, and nothing runs again.
  PlaySquares(11, 15);
  EXPECT_EQ(window->controller().RecordedMoves(), 0);
  EXPECT_EQ(window->controller().ClockRunning(), -1);
}

TEST_F(ClockWindow, TheComputerOnTheClockGetsItsTimeAndPlaysBothSidesToTheEnd) {
  // Playing both sides on a clock that does not move, the computer never runs out: the game
  // ends by the rules, and Off stops a second one at once.
  window->menu()->actions().playsBoth->trigger();
  ASSERT_EQ(window->controller().ComputerSide(), kComputerBoth);
  EXPECT_TRUE(window->menu()->actions().playsBoth->isChecked());
  StartTimedGame(PlayerColour::kWatch, {60, 1});
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->controller().Finished(); }, 240000))
      << window->controller().RecordedMoves() << " moves";
  EXPECT_TRUE(window->controller().End().Over());
  EXPECT_GT(window->controller().RecordedMoves(), 10);
  EXPECT_FALSE(window->controller().Searching());
  EXPECT_EQ(window->controller().ClockRunning(), -1);
  // Each move got its increment.
  EXPECT_GT(window->controller().TimeLeft(kBlack), 60);

  StartTimedGame(PlayerColour::kWatch, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->controller().RecordedMoves() >= 2; }, 20000));
  window->menu()->actions().computerOff->trigger();
  EXPECT_FALSE(window->controller().Searching());
  const int moves = window->controller().RecordedMoves();
  QTest::qWait(300);
  EXPECT_EQ(window->controller().RecordedMoves(), moves);
  EXPECT_TRUE(window->menu()->actions().computerOff->isChecked());
}

}  // namespace
}  // namespace korvel
