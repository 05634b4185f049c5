#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <set>
#include <thread>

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
// Reads the text as a Qt property, so no cast to the control's own class is needed; a control
// without that property would give an empty string.
std::string CounterText(const CheckersWindow& window) {
  return window.panel()->Control(kMoveCounter)->property("text").toString().toStdString();
}

class OpenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<CheckersWindow>(engine, services);
    ASSERT_TRUE(window->Create());
    QApplication::processEvents();
  }
  BoardView& view() { return *window->view(); }
  void TearDown() override {
    window.reset();
    testing::RestoreEngineSettings();
  }
  WindowServices services = testing::TestServices();
  std::unique_ptr<CheckersWindow> window;
};

TEST_F(OpenWindow, OpensWithTitleBoardPanelAndTheEngineReport) {
  EXPECT_EQ(window->windowTitle().toStdString(), "Korvel Checkers 2.4 avx2");
  EXPECT_FALSE(window->windowIcon().isNull());
  EXPECT_TRUE(window->isVisible());
  // The board is there before the engine has started, and the commands that need the engine
  // wait for it.
  if (!window->controller().EngineReady()) {
    EXPECT_FALSE(window->menu()->actions().analyze->isEnabled());
    EXPECT_FALSE(window->panel()->Control(kGoButton)->isEnabled());
  }
  ASSERT_TRUE(testing::WaitUntilReady(*window));
  EXPECT_TRUE(window->menu()->actions().analyze->isEnabled());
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
  EXPECT_TRUE(window->menu()->actions().times[4]->isChecked());
  EXPECT_TRUE(window->menu()->actions().playsWhite->isChecked());
  EXPECT_EQ(window->menu()->actions().developerMenu->actions()[0], window->menu()->actions().showEval);
}

// The whole Computer menu as the user reads it, its popups' items included: each entry keeps its
// own text after the marks follow the settings (a separator shows no text, the level dialog's
// item is not taken for the Depth popup).
TEST_F(OpenWindow, TheComputerMenuReadsAsItsItemsAreWhateverTheSettings) {
  using Lines = std::vector<std::string>;
  ASSERT_TRUE(testing::WaitUntilReady(*window));
  QMenu* computer = window->menuBar()->actions()[2]->menu();
  ASSERT_NE(computer, nullptr);
  const auto read = [](QMenu* menu) {
    Lines lines;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator())
        lines.push_back(action->text().isEmpty() ? "-" : "- " + action->text().toStdString());
      else
        lines.push_back((action->menu() ? "> " : "") + action->text().toStdString());
    }
    return lines;
  };
  const auto popup = [&](int position) { return computer->actions()[position]->menu(); };
  Lines threads = {"1"};
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  for (const int count : {2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64})
    if (static_cast<unsigned>(count) <= hardware) threads.push_back(std::to_string(count));
  const auto expectMenu = [&](const std::string& depth, const std::string& time, const std::string& hash) {
    EXPECT_EQ(read(computer),
              (Lines{"&Off  (two players)", "Plays &Red", "Plays &White", "&Analyze  (two players)\t(a)", "-",
                     "> " + depth, "> " + time, "> &Threads : 1", "> " + hash, "-", "&User-defined level...",
                     "> Le&vel : 9 Full strength", "Your Ratin&g...", "-", "Plays &Both  (to watch)", "-",
                     "Build 6-piece &Database...", "-", "> Analysis &Lines"}));
    ASSERT_NE(popup(5), nullptr);
    EXPECT_EQ(read(popup(5)), (Lines{"2 ply", "4 ply", "6 ply", "8 ply", "10 ply", "12 ply", "14 ply", "16 ply",
                                     "20 ply", "24 ply", "28 ply", "32 ply", "64 ply  (full strength)"}));
    ASSERT_NE(popup(6), nullptr);
    EXPECT_EQ(read(popup(6)), (Lines{"0.05 sec", "0.1 sec", "0.2 sec", "0.5 sec", "1 sec", "2 sec", "3 sec",
                                     "5 sec", "10 sec", "30 sec"}));
    ASSERT_NE(popup(7), nullptr);
    EXPECT_EQ(read(popup(7)), threads);
    ASSERT_NE(popup(8), nullptr);
    EXPECT_EQ(read(popup(8)), (Lines{"16 MB", "32 MB", "64 MB", "128 MB", "256 MB", "512 MB", "1 GB", "2 GB",
                                     "4 GB"}));
  };
  expectMenu("&Depth : 64 ply", "&Time : 1 sec / move", "Hash &Size : 128 MB");
  QDir().mkpath(KORVEL_ARTEFACTS);
  computer->grab().save(KORVEL_ARTEFACTS "/computer_menu.png");
  // Chosen from the popups, the titles follow and nothing else moves.
  popup(5)->actions()[5]->trigger();
  popup(6)->actions()[3]->trigger();
  expectMenu("&Depth : 12 ply", "&Time : 0.5 sec / move", "Hash &Size : 128 MB");
}

// Screen readers and tests find the window's parts by name on the accessibility bus: every
// widget, menu and command of the window has one (Qt's own inner parts bear Qt's names).
TEST_F(OpenWindow, EveryWidgetMenuAndCommandHasAName) {
  ASSERT_TRUE(testing::WaitUntilReady(*window));
  // What Qt builds inside its own composite widgets (a scroll area's bars, a table's headers, a
  // combo box's list, the menu bar's overflow menu) is Qt's to name.
  const std::set<std::string> qtParts = {"QScrollBar", "QHeaderView", "QTableCornerButton",
                                         "QComboBoxPrivateContainer", "QComboBoxListView",
                                         "QComboBoxPrivateScroller"};
  const auto overflow = [&](const QMenu* menu) {
    return menu && menu->parent() == window->menuBar() && !window->menuBar()->actions().contains(menu->menuAction());
  };
  std::vector<std::string> unnamed;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (qtParts.count(widget->metaObject()->className()) || overflow(qobject_cast<QMenu*>(widget))) continue;
    if (widget->objectName().isEmpty()) unnamed.push_back(std::string("widget ") + widget->metaObject()->className());
  }
  for (QAction* action : window->findChildren<QAction*>()) {
    // A separator is no command, and a popup's own entry is named by its menu.
    if (action->isSeparator() || action->menu()) continue;
    if (action->objectName().isEmpty()) unnamed.push_back("action " + action->text().toStdString());
  }
  EXPECT_EQ(unnamed, std::vector<std::string>{});
  for (QMenu* menu : window->findChildren<QMenu*>()) {
    if (overflow(menu)) continue;
    EXPECT_FALSE(menu->objectName().isEmpty()) << menu->title().toStdString();
  }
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
    // Sizes are read back after the resize instead of taken from the case, so the checks still
    // hold if the window's minimum is larger than the size asked for.
    const int h = central->height();
    // The board's area is what the move column right of it leaves.
    const int w = central->width() - window->moveColumn()->width();
    EXPECT_EQ(window->moveColumn()->x(), w);
    const int panelHeight = window->panel()->PanelHeight();
    // The view has a member named geometry that hides QWidget's function of that name, hence the
    // qualified call.
    EXPECT_EQ(view().QWidget::geometry(), QRect(0, 0, w, h - panelHeight)) << c.width;
    BoardGeometry expected;
    LayOutBoard(expected, w, h - panelHeight);
    EXPECT_EQ(view().geometry.squareSize, expected.squareSize) << c.width;
    EXPECT_EQ(view().geometry.boardLeft, expected.boardLeft);
    EXPECT_EQ(view().geometry.boardTop, expected.boardTop);
    EXPECT_EQ(window->panel()->geometry(), QRect(0, h - panelHeight, central->width(), panelHeight));
    const QImage frame = view().ComposeCurrentFrame();
    // The composed frame holds just the 8 by 8 squares without the margin: 512 pixels wide at
    // square size 64. Its coordinates therefore start at the board's corner, not the widget's.
    EXPECT_EQ(frame.width(), 8 * expected.squareSize);
  }
  // Never smaller than the smallest board over the panel.
  window->resize(50, 50);
  QApplication::processEvents();
  // The smallest board has 24-pixel squares: 24 * 8 + 40 = 232 pixels each way. The panel's span
  // decides the width when it is larger.
  EXPECT_GE(window->centralWidget()->width(), std::max(window->panel()->Span(), 24 * 8 + 40));
  EXPECT_GE(window->centralWidget()->height(), 24 * 8 + 40 + window->panel()->PanelHeight());
  EXPECT_GE(window->height(), menuHeight);
}

TEST_F(OpenWindow, PaintsTheStartPositionIntoTheClientArea) {
  const QImage shot = view().grab().toImage();
  // FindBoard gets only the picture, so the comparison below sets what was painted against what
  // the geometry claims.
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
  window->menu()->actions().flipBoard->trigger();
  EXPECT_TRUE(view().geometry.flipped);
  const QImage shot = view().grab().toImage();
  // Red's men are now at the top.
  const PixelPoint topLeftDark = view().CellCentre(62);  // square 1, shown top left
  EXPECT_LT(topLeftDark.y, view().geometry.boardTop + view().geometry.squareSize);
  EXPECT_EQ(Classify(shot.pixel(topLeftDark.x, topLeftDark.y)), Looks::RedPiece);
  EXPECT_EQ(view().HitTest(topLeftDark.x, topLeftDark.y), 62);
  window->menu()->actions().flipBoard->trigger();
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
  window->menu()->actions().depths[5]->trigger();  // 12 ply
  window->menu()->actions().times[2]->trigger();  // 0.2 s
  EXPECT_EQ(window->controller().DepthLimit(), 12);
  EXPECT_EQ(window->controller().TimeLimit(), 0.2f);
  EXPECT_TRUE(window->menu()->actions().depths[5]->isChecked());
  EXPECT_FALSE(window->menu()->actions().depths[12]->isChecked());
  EXPECT_NE(StatusText(*window).find("Limits: 12-ply   0.2s"), std::string::npos) << StatusText(*window);
  window->menu()->actions().animationOff->trigger();
  EXPECT_EQ(view().animationSeconds, 0.0f);
  EXPECT_TRUE(window->menu()->actions().animationOff->isChecked());
  EXPECT_FALSE(window->menu()->actions().animationQuarter->isChecked());
  window->menu()->actions().playsRed->trigger();
  EXPECT_EQ(window->controller().ComputerSide(), kComputerBlack);
  EXPECT_TRUE(window->menu()->actions().playsRed->isChecked());
  window->menu()->actions().computerOff->trigger();
  EXPECT_EQ(window->controller().ComputerSide(), kComputerNobody);
  EXPECT_TRUE(window->menu()->actions().computerOff->isChecked());
  window->menu()->actions().depths[12]->trigger();
  window->menu()->actions().times[4]->trigger();
}

// Goes through the real image loading with six undecodable entries, so the failure arises in
// LoadFrom itself and not from a faked return value.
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
  WindowServices services = testing::TestServices();
  services.errorBox = [&](QWidget*, const QString& title, const QString& text) {
    boxes.push_back(title.toStdString() + ": " + text.toStdString());
  };
  {
    ImagesThatFail window(engine, services);
    EXPECT_TRUE(window.Create());
    EXPECT_TRUE(window.isVisible());
    window.view()->grab();  // painting without pictures must not fail
    ASSERT_TRUE(testing::WaitUntilReady(window));
  }
  EXPECT_EQ(boxes, std::vector<std::string>{"Error: Couldn't read the board's images."});
}

}  // namespace
}  // namespace korvel
