#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QTest>

#include "board/board.h"
#include "pixel_looks.h"
#include "search/engine.h"
#include "window_driver.h"
#include "ui/bottom_panel.h"
#include "ui/check_menu.h"
#include "ui/checkers_window.h"

namespace korvel {
namespace {

using testing::Classify;
using testing::Looks;

std::string StatusText(const BoardWindow& window) { return window.panel()->StatusText().toStdString(); }
std::string CounterText(const BoardWindow& window) {
  return window.panel()->Control(kMoveCounter)->property("text").toString().toStdString();
}

class OpenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<CheckersWindow>(engine);
    ASSERT_TRUE(window->Create());
    QApplication::processEvents();
  }
  void TearDown() override {
    window.reset();
    testing::RestoreEngineSettings();
  }
  std::unique_ptr<CheckersWindow> window;
};

TEST_F(OpenWindow, OpensWithTitleBoardPanelAndTheEngineReport) {
  EXPECT_EQ(window->windowTitle().toStdString(), "Korvel Checkers 2.4 avx2");
  EXPECT_FALSE(window->windowIcon().isNull());
  EXPECT_TRUE(window->isVisible());
  // The client area has room for the panel and a 64-pixel board with its margin.
  EXPECT_EQ(window->geometry.squareSize, 64);
  EXPECT_EQ(window->client()->height(), window->panelHeight + 8 * 64 + 40);
  EXPECT_EQ(window->panel()->y(), 8 * 64 + 40);
  EXPECT_EQ(StatusText(*window).rfind("Database : ", 0), 0u) << StatusText(*window);
  EXPECT_NE(StatusText(*window).find("Neural Nets : "), std::string::npos);
  EXPECT_EQ(CounterText(*window), "Move 0 of 0");
  // The limits the window plays with: the engine's depth and one second a move.
  EXPECT_EQ(window->depthLimit, 64);
  EXPECT_EQ(window->timeLimit, 1.0f);
  EXPECT_TRUE(window->menu()->Action(41104)->isChecked());
  EXPECT_TRUE(window->menu()->Action(kPlaysWhiteCommand)->isChecked());
  EXPECT_EQ(window->menu()->TopMenu(4)->actions()[0]->data().toInt(), kShowEvalCommand);
}

TEST_F(OpenWindow, ResizingLaysOutBoardAndPanelAndKeepsAMinimum) {
  const int menuHeight = window->menuBar()->height();
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{900, 800}, Case{500, 400}, Case{1200, 1000}}) {
    window->resize(c.width, c.height);
    QApplication::processEvents();
    const int w = window->client()->width(), h = window->client()->height();
    BoardGeometry expected;
    LayOutBoard(expected, w, h - window->panelHeight);
    EXPECT_EQ(window->geometry.squareSize, expected.squareSize) << c.width;
    EXPECT_EQ(window->geometry.boardLeft, expected.boardLeft);
    EXPECT_EQ(window->geometry.boardTop, expected.boardTop);
    EXPECT_EQ(window->panel()->geometry(), QRect(0, h - window->panelHeight, w, window->panelHeight));
    const QImage frame = window->ComposeCurrentFrame();
    EXPECT_EQ(frame.width(), 8 * expected.squareSize);
  }
  // Never smaller than the smallest board over the panel.
  window->resize(50, 50);
  QApplication::processEvents();
  EXPECT_GE(window->client()->width(), std::max(window->panelSpan, 24 * 8 + 40));
  EXPECT_GE(window->client()->height(), 24 * 8 + 40 + window->panelHeight);
  EXPECT_GE(window->height(), menuHeight);
}

TEST_F(OpenWindow, PaintsTheStartPositionIntoTheClientArea) {
  const QImage shot = window->client()->grab().toImage();
  const auto board = testing::FindBoard(shot);
  ASSERT_TRUE(board.has_value());
  EXPECT_EQ(board->left, window->geometry.boardLeft);
  EXPECT_EQ(board->top, window->geometry.boardTop);
  EXPECT_EQ(board->squareSize, window->geometry.squareSize);
  for (int cell = 0; cell < 64; ++cell) {
    const PixelPoint centre = window->CellCentre(cell);
    EXPECT_EQ(Classify(shot.pixel(centre.x, centre.y)), testing::StartPositionLooks(cell)) << cell;
  }
}

TEST_F(OpenWindow, FlipBoardCommandTurnsTheBoardAndHitTestFollows) {
  window->OnCommand(kFlipBoardCommand);
  EXPECT_TRUE(window->geometry.flipped);
  const QImage shot = window->client()->grab().toImage();
  // Red's men are now at the top.
  const PixelPoint topLeftDark = window->CellCentre(62);  // square 1, shown top left
  EXPECT_LT(topLeftDark.y, window->geometry.boardTop + window->geometry.squareSize);
  EXPECT_EQ(Classify(shot.pixel(topLeftDark.x, topLeftDark.y)), Looks::RedPiece);
  EXPECT_EQ(window->HitTest(topLeftDark.x, topLeftDark.y), 62);
  window->OnCommand(kFlipBoardCommand);
  EXPECT_FALSE(window->geometry.flipped);
}

TEST_F(OpenWindow, GameEndMessageShowsTheBannerUntilItFades) {
  window->PostGameEnd(1);
  QApplication::processEvents();
  EXPECT_EQ(window->bannerState.load(), 1);
  const int a = 8 * window->geometry.squareSize;
  const QImage frame = window->ComposeCurrentFrame();
  // The banner's dark band lies over the middle of the board, left of its text.
  const QRgb banded = frame.pixel(a / 8 + 3, a / 2);
  EXPECT_LT(qRed(banded), 80);
  EXPECT_LT(qGreen(banded), 80);
  // After 2.5 s the timer ends it.
  QTest::qWait(2700);
  EXPECT_EQ(window->bannerState.load(), 2);
  EXPECT_NE(window->ComposeCurrentFrame().pixel(a / 8 + 3, a / 2), banded);
}

TEST_F(OpenWindow, MenuSettingsChangeTheLimitsAndTheMarks) {
  window->OnCommand(41005);  // 12 ply
  window->OnCommand(41102);  // 0.2 s
  EXPECT_EQ(window->depthLimit, 12);
  EXPECT_EQ(window->timeLimit, 0.2f);
  EXPECT_EQ(engine.settings.depthLimit, 12);
  EXPECT_TRUE(window->menu()->Action(41005)->isChecked());
  EXPECT_FALSE(window->menu()->Action(41012)->isChecked());
  EXPECT_NE(StatusText(*window).find("Limits: 12-ply   0.2s"), std::string::npos) << StatusText(*window);
  window->OnCommand(kAnimationOffCommand);
  EXPECT_EQ(window->animationSeconds, 0.0f);
  EXPECT_TRUE(window->menu()->Action(kAnimationOffCommand)->isChecked());
  EXPECT_FALSE(window->menu()->Action(kAnimationQuarterCommand)->isChecked());
  window->OnCommand(kPlaysBlackCommand);
  EXPECT_EQ(engine.computerSide.load(), kComputerBlack);
  EXPECT_TRUE(window->menu()->Action(kPlaysBlackCommand)->isChecked());
  window->OnCommand(kComputerOffCommand);
  EXPECT_EQ(engine.computerSide.load(), kComputerNobody);
  EXPECT_TRUE(window->menu()->Action(kComputerOffCommand)->isChecked());
  window->OnCommand(41012);
  window->OnCommand(41104);
}

class ImagesThatFail : public CheckersWindow {
 public:
  using CheckersWindow::CheckersWindow;
  bool LoadImages() override {
    std::array<QByteArray, 6> encoded;
    encoded.fill(QByteArray("not a picture"));
    return images_.LoadFrom(encoded);
  }
};

TEST(BrokenPictures, SayTheyCannotBeReadAndTheWindowStillOpens) {
  std::vector<std::string> boxes;
  const auto saved = BoardWindow::errorBox;
  BoardWindow::errorBox = [&](QWidget*, const QString& title, const QString& text) {
    boxes.push_back(title.toStdString() + ": " + text.toStdString());
  };
  {
    ImagesThatFail window(engine);
    EXPECT_TRUE(window.Create());
    EXPECT_TRUE(window.isVisible());
    window.client()->grab();  // painting without pictures must not fail
  }
  BoardWindow::errorBox = saved;
  EXPECT_EQ(boxes, std::vector<std::string>{"Error: Couldn't read the board's images."});
}

}  // namespace
}  // namespace korvel
