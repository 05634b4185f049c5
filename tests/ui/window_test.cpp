#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QTest>

#include "board/board.h"
#include "pixel_looks.h"
#include "search/engine.h"
#include "ui/board/result_banner.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/move_column.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "window_driver.h"

namespace korvel {
namespace {

using testing::Classify;
using testing::Looks;

std::string StatusText(const CheckersWindow& window) { return window.panel()->StatusText().toStdString(); }
std::string CounterText(const CheckersWindow& window) {
  return window.panel()->Control(kMoveCounter)->property("text").toString().toStdString();
}

class OpenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<CheckersWindow>(engine);
    ASSERT_TRUE(window->Create());
    QApplication::processEvents();
  }
  BoardView& view() { return *window->view(); }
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
  // The board is there before the engine has started, and the commands that need the engine
  // wait for it.
  if (!window->controller().EngineReady()) {
    EXPECT_FALSE(window->menu()->Action(kAnalyzeCommand)->isEnabled());
    EXPECT_FALSE(window->panel()->Control(kGoButton)->isEnabled());
  }
  ASSERT_TRUE(testing::WaitUntilReady(*window));
  EXPECT_TRUE(window->menu()->Action(kAnalyzeCommand)->isEnabled());
  EXPECT_TRUE(window->panel()->Control(kGoButton)->isEnabled());
  // The board area has room for a 64-pixel board with its margin, the panel below it.
  EXPECT_EQ(view().geometry.squareSize, 64);
  EXPECT_EQ(view().height(), 8 * 64 + 40);
  EXPECT_EQ(window->panel()->y(), 8 * 64 + 40);
  EXPECT_EQ(StatusText(*window).rfind("Database : ", 0), 0u) << StatusText(*window);
  EXPECT_NE(StatusText(*window).find("Neural Nets : "), std::string::npos);
  EXPECT_EQ(CounterText(*window), "Move 0 of 0");
  // The limits the window plays with: the engine's depth and one second a move.
  EXPECT_EQ(window->controller().DepthLimit(), 64);
  EXPECT_EQ(window->controller().TimeLimit(), 1.0f);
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
    const QWidget* central = window->centralWidget();
    const int h = central->height();
    // The board's area is what the move column right of it leaves.
    const int w = central->width() - window->moveColumn()->width();
    EXPECT_EQ(window->moveColumn()->x(), w);
    const int panelHeight = window->panel()->PanelHeight();
    EXPECT_EQ(view().QWidget::geometry(), QRect(0, 0, w, h - panelHeight)) << c.width;
    BoardGeometry expected;
    LayOutBoard(expected, w, h - panelHeight);
    EXPECT_EQ(view().geometry.squareSize, expected.squareSize) << c.width;
    EXPECT_EQ(view().geometry.boardLeft, expected.boardLeft);
    EXPECT_EQ(view().geometry.boardTop, expected.boardTop);
    EXPECT_EQ(window->panel()->geometry(), QRect(0, h - panelHeight, central->width(), panelHeight));
    const QImage frame = view().ComposeCurrentFrame();
    EXPECT_EQ(frame.width(), 8 * expected.squareSize);
  }
  // Never smaller than the smallest board over the panel.
  window->resize(50, 50);
  QApplication::processEvents();
  EXPECT_GE(window->centralWidget()->width(), std::max(window->panel()->Span(), 24 * 8 + 40));
  EXPECT_GE(window->centralWidget()->height(), 24 * 8 + 40 + window->panel()->PanelHeight());
  EXPECT_GE(window->height(), menuHeight);
}

TEST_F(OpenWindow, PaintsTheStartPositionIntoTheClientArea) {
  const QImage shot = view().grab().toImage();
  const auto board = testing::FindBoard(shot);
  ASSERT_TRUE(board.has_value());
  EXPECT_EQ(board->left, view().geometry.boardLeft);
  EXPECT_EQ(board->top, view().geometry.boardTop);
  EXPECT_EQ(board->squareSize, view().geometry.squareSize);
  for (int cell = 0; cell < 64; ++cell) {
    const PixelPoint centre = view().CellCentre(cell);
    EXPECT_EQ(Classify(shot.pixel(centre.x, centre.y)), testing::StartPositionLooks(cell)) << cell;
  }
}

TEST_F(OpenWindow, FlipBoardCommandTurnsTheBoardAndHitTestFollows) {
  window->OnCommand(kFlipBoardCommand);
  EXPECT_TRUE(view().geometry.flipped);
  const QImage shot = view().grab().toImage();
  // Red's men are now at the top.
  const PixelPoint topLeftDark = view().CellCentre(62);  // square 1, shown top left
  EXPECT_LT(topLeftDark.y, view().geometry.boardTop + view().geometry.squareSize);
  EXPECT_EQ(Classify(shot.pixel(topLeftDark.x, topLeftDark.y)), Looks::RedPiece);
  EXPECT_EQ(view().HitTest(topLeftDark.x, topLeftDark.y), 62);
  window->OnCommand(kFlipBoardCommand);
  EXPECT_FALSE(view().geometry.flipped);
}

TEST_F(OpenWindow, TheBannerShowsUntilItFades) {
  view().ShowBanner(1);
  EXPECT_EQ(view().BannerState(), 1);
  const int a = 8 * view().geometry.squareSize;
  const QImage frame = view().ComposeCurrentFrame();
  // The banner's dark band lies over the middle of the board, left of its text.
  const QRgb banded = frame.pixel(a / 8 + 3, a / 2);
  EXPECT_LT(qRed(banded), 80);
  EXPECT_LT(qGreen(banded), 80);
  // After 2.5 s its animation ends it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view().BannerState() == kNoBanner; }, 10000));
  EXPECT_NE(view().ComposeCurrentFrame().pixel(a / 8 + 3, a / 2), banded);
}

TEST_F(OpenWindow, MenuSettingsChangeTheLimitsAndTheMarks) {
  window->OnCommand(41005);  // 12 ply
  window->OnCommand(41102);  // 0.2 s
  EXPECT_EQ(window->controller().DepthLimit(), 12);
  EXPECT_EQ(window->controller().TimeLimit(), 0.2f);
  EXPECT_TRUE(window->menu()->Action(41005)->isChecked());
  EXPECT_FALSE(window->menu()->Action(41012)->isChecked());
  EXPECT_NE(StatusText(*window).find("Limits: 12-ply   0.2s"), std::string::npos) << StatusText(*window);
  window->OnCommand(kAnimationOffCommand);
  EXPECT_EQ(view().animationSeconds, 0.0f);
  EXPECT_TRUE(window->menu()->Action(kAnimationOffCommand)->isChecked());
  EXPECT_FALSE(window->menu()->Action(kAnimationQuarterCommand)->isChecked());
  window->OnCommand(kPlaysBlackCommand);
  EXPECT_EQ(window->controller().ComputerSide(), kComputerBlack);
  EXPECT_TRUE(window->menu()->Action(kPlaysBlackCommand)->isChecked());
  window->OnCommand(kComputerOffCommand);
  EXPECT_EQ(window->controller().ComputerSide(), kComputerNobody);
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
  const auto saved = CheckersWindow::errorBox;
  CheckersWindow::errorBox = [&](QWidget*, const QString& title, const QString& text) {
    boxes.push_back(title.toStdString() + ": " + text.toStdString());
  };
  {
    ImagesThatFail window(engine);
    EXPECT_TRUE(window.Create());
    EXPECT_TRUE(window.isVisible());
    window.view()->grab();  // painting without pictures must not fail
    ASSERT_TRUE(testing::WaitUntilReady(window));
  }
  CheckersWindow::errorBox = saved;
  EXPECT_EQ(boxes, std::vector<std::string>{"Error: Couldn't read the board's images."});
}

}  // namespace
}  // namespace korvel
