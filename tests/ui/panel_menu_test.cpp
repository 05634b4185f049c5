#include <gtest/gtest.h>

#include <QKeySequence>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <set>

#include "ui/board/result_banner.h"
#include "ui/panels/bottom_panel.h"
#include "ui/window/check_menu.h"

namespace korvel {
namespace {

// ---- Menu bar ----

struct MenuFixture : ::testing::Test {
  MenuFixture() : bar(new QMenuBar(&owner)), menu(bar, [this](int id) { chosen.push_back(id); }) {}
  // The items of a menu as "id text" lines, separators as "-", popups as "> title".
  static std::vector<std::string> Items(QMenu* popup) {
    std::vector<std::string> items;
    for (QAction* action : popup->actions()) {
      if (action->isSeparator())
        items.push_back("-");
      else if (action->menu())
        items.push_back("> " + action->text().toStdString());
      else
        items.push_back(std::to_string(action->data().toInt()) + " " + action->text().toStdString());
    }
    return items;
  }
  QWidget owner;
  QMenuBar* bar;
  CheckMenu menu;
  std::vector<int> chosen;
};

TEST_F(MenuFixture, FixedMenusHoldEveryItemWithItsIdentifierAndText) {
  using Lines = std::vector<std::string>;
  ASSERT_EQ(bar->actions().size(), 6);
  const char* titles[6] = {"&Game", "&Edit", "&Computer", "&Options", "&Developer", "&Help"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar->actions()[i]->text().toStdString(), titles[i]);
  EXPECT_EQ(Items(menu.TopMenu(0)),
            (Lines{"40002 &New Game", "-", "40012 &Load Game", "40011 &Save Game", "40050 &Analyse Game...", "-",
                   "40073 &Take Back", "40074 &Forward", "-", "40071 &Hint", "40032 &Move Now \t(m)",
                   "40072 &Resign", "-", "40001 E&xit"}));
  EXPECT_EQ(Items(menu.TopMenu(1)),
            (Lines{"40019 Position &Edit", "-", "40023 &Copy Position\t(c)", "40022 &Paste Position\t(v)",
                   "-", "40028 Copy Transcript\t(ctrl+c)", "40029 Paste Transcript\t(ctrl+v)"}));
  EXPECT_EQ(Items(menu.TopMenu(2)),
            (Lines{"40009 &Off  (two players)", "40030 Plays &Red", "40031 Plays &White",
                   "40042 &Analyze  (two players)\t(a)", "-", "40024 &User-defined level...", "-",
                   "40051 Build 6-piece &Database..."}));
  EXPECT_EQ(Items(menu.TopMenu(3)),
            (Lines{"40003 Flip Board", "40070 Square &Numbers", "-", "> Computer Move &Animation"}));
  EXPECT_EQ(Items(static_cast<QMenu*>(menu.Action(40038)->parent())),
            (Lines{"40038 Off", "40039 0.25 Sec", "40040 0.5 Sec"}));
  EXPECT_EQ(Items(menu.TopMenu(4)), (Lines{"-", "40010 Clear Hash\t(h)"}));
  EXPECT_EQ(Items(menu.TopMenu(5)), (Lines{"40075 Mouse and &Keys", "40076 &About Korvel Checkers"}));
  // The standard keys of a desktop program.
  const std::vector<std::pair<int, QKeySequence>> keys = {
      {kNewGameCommand, QKeySequence("Ctrl+N")},   {kLoadGameCommand, QKeySequence("Ctrl+O")},
      {kSaveGameCommand, QKeySequence("Ctrl+S")},  {kExitCommand, QKeySequence("Ctrl+Q")},
      {kTakeBackCommand, QKeySequence("Ctrl+Z")},  {kForwardCommand, QKeySequence("Ctrl+Y")},
      {kHintCommand, QKeySequence("Ctrl+H")},      {kControlsHelpCommand, QKeySequence("F1")},
  };
  for (const auto& [id, key] : keys) EXPECT_TRUE(menu.Action(id)->shortcuts().contains(key)) << id;
  EXPECT_TRUE(menu.Action(kForwardCommand)->shortcuts().contains(QKeySequence("Ctrl+Shift+Z")));
  menu.Action(kFlipBoardCommand)->trigger();
  EXPECT_EQ(chosen, std::vector<int>{kFlipBoardCommand});
}

TEST_F(MenuFixture, DynamicMenusGoIntoTheComputerMenuByPosition) {
  using Lines = std::vector<std::string>;
  menu.AddDynamicMenus(4);
  menu.InsertItem(4, 0, kShowEvalCommand, "Show &Eval\t(e)");
  EXPECT_EQ(Items(menu.TopMenu(2)),
            (Lines{"40009 &Off  (two players)", "40030 Plays &Red", "40031 Plays &White",
                   "40042 &Analyze  (two players)\t(a)", "-", "> &Depth", "> &Time", "> &Threads",
                   "> Hash &Size", "-", "40024 &User-defined level...", "-",
                   "40051 Build 6-piece &Database..."}));
  EXPECT_EQ(Items(menu.TopMenu(4)), (Lines{"50000 Show &Eval\t(e)", "-", "40010 Clear Hash\t(h)"}));
  const auto popup = [&](int position) { return menu.TopMenu(2)->actions()[position]->menu(); };
  EXPECT_EQ(Items(popup(5)),
            (Lines{"41000 2 ply", "41001 4 ply", "41002 6 ply", "41003 8 ply", "41004 10 ply", "41005 12 ply",
                   "41006 14 ply", "41007 16 ply", "41008 20 ply", "41009 24 ply", "41010 28 ply",
                   "41011 32 ply", "41012 64 ply  (full strength)"}));
  EXPECT_EQ(Items(popup(6)),
            (Lines{"41100 0.05 sec", "41101 0.1 sec", "41102 0.2 sec", "41103 0.5 sec", "41104 1 sec",
                   "41105 2 sec", "41106 3 sec", "41107 5 sec", "41108 10 sec", "41109 30 sec"}));
  // Four hardware threads offer 1 to 4.
  EXPECT_EQ(Items(popup(7)), (Lines{"41300 1", "41301 2", "41302 3", "41303 4"}));
  EXPECT_EQ(Items(popup(8)),
            (Lines{"41200 16 MB", "41201 32 MB", "41202 64 MB", "41203 128 MB", "41204 256 MB",
                   "41205 512 MB", "41206 1 GB", "41207 2 GB", "41208 4 GB"}));
}

TEST(MenuThreads, OneHardwareThreadOrManyBoundTheThreadsMenu) {
  for (const auto& [hardware, items] :
       std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {7, 5}, {64, 12}, {200, 12}}) {
    QWidget owner;
    CheckMenu menu(new QMenuBar(&owner), [](int) {});
    menu.AddDynamicMenus(hardware);
    EXPECT_EQ(menu.TopMenu(2)->actions()[7]->menu()->actions().size(), items) << hardware;
  }
}

TEST_F(MenuFixture, MarksAndTitlesFollowTheSettings) {
  menu.AddDynamicMenus(8);
  const auto checked = [&] {
    std::vector<int> ids;
    for (int id = 40000; id < 41400; ++id)
      if (QAction* action = menu.Action(id); action && action->isChecked()) ids.push_back(id);
    return ids;
  };
  const auto title = [&](int position) { return menu.TopMenu(2)->actions()[position]->text().toStdString(); };
  MenuSettings s;  // depth 64, 1 s, computer White, 128 MB, 1 thread, 0.25 s animation
  menu.UpdateMarks(s);
  EXPECT_EQ(checked(), (std::vector<int>{40031, 40039, 41012, 41104, 41203, 41300}));
  EXPECT_EQ(title(5), "&Depth : 64 ply");
  EXPECT_EQ(title(6), "&Time : 1 sec / move");
  EXPECT_EQ(title(7), "&Threads : 1");
  EXPECT_EQ(title(8), "Hash &Size : 128 MB");

  s.depthLimit = 12;
  s.timeLimit = 0.3f;  // typed in the level dialog: no time item matches
  s.computerSide = 2;
  s.analysis = true;
  s.hashMegabytes = 2048;
  s.threads = 4;
  s.animationSeconds = 0;
  menu.UpdateMarks(s);
  EXPECT_EQ(checked(), (std::vector<int>{40038, 40042, 41005, 41207, 41303}));
  EXPECT_EQ(title(5), "&Depth : 12 ply");
  EXPECT_EQ(title(6), "&Time : 0.3 sec / move");
  EXPECT_EQ(title(7), "&Threads : 4");
  EXPECT_EQ(title(8), "Hash &Size : 2 GB");

  s.analysis = false;
  s.computerSide = 0;
  s.timeLimit = 0.05f;
  s.animationSeconds = 0.5f;
  menu.UpdateMarks(s);
  EXPECT_EQ(checked(), (std::vector<int>{40030, 40040, 41005, 41100, 41207, 41303}));
  s.computerSide = 2;
  menu.UpdateMarks(s);
  EXPECT_EQ(checked(), (std::vector<int>{40009, 40040, 41005, 41100, 41207, 41303}));
}

TEST_F(MenuFixture, EngineCommandsWaitForTheEngineAndMoveNowForItsSearch) {
  menu.AddDynamicMenus(2);
  menu.InsertItem(4, 0, kShowEvalCommand, "Show &Eval\t(e)");
  struct Case {
    const char* name;
    EngineCommandState state;
    bool engineCommands;  // Analyze, Clear Hash, Show Eval, the hash sizes
    bool moveNow;
  };
  const Case cases[] = {
      {"starting", {false, false, false}, false, false},
      {"ready", {true, false, false}, true, false},
      {"thinking", {true, true, false}, true, true},
      {"re-sizing the table", {true, false, true}, false, false},
  };
  for (const Case& c : cases) {
    menu.EnableEngineCommands(c.state);
    for (const int id : {40042, 40010, 50000, 41200, 41208})
      EXPECT_EQ(menu.Action(id)->isEnabled(), c.engineCommands) << c.name << " " << id;
    EXPECT_EQ(menu.Action(kMoveNowCommand)->isEnabled(), c.moveNow) << c.name;
    // Whatever changes the game acts at once, stopping the computer where it must.
    for (const int id : {40001, 40002, 40003, 40009, 40012, 40019, 40022, 40023, 40028, 40029, 40030, 40031,
                         40024, 41000, 41300})
      EXPECT_TRUE(menu.Action(id)->isEnabled()) << c.name << " " << id;
  }
}

TEST_F(MenuFixture, EveryActionHasItsOwnNameAndTheComputerMenuOneMark) {
  menu.AddDynamicMenus(4);
  menu.InsertItem(4, 0, kShowEvalCommand, "Show &Eval\t(e)");
  std::set<QString> names;
  for (int id = 40000; id <= 50000; ++id) {
    QAction* action = menu.Action(id);
    if (!action) continue;
    EXPECT_FALSE(action->objectName().isEmpty()) << id;
    EXPECT_TRUE(names.insert(action->objectName()).second) << action->objectName().toStdString();
  }
  EXPECT_EQ(menu.Action(kNewGameCommand)->objectName(), "GameNewGameAction");
  EXPECT_EQ(menu.Action(kPlaysBlackCommand)->objectName(), "ComputerPlaysRedAction");
  // Choosing one role unchecks the others, as the user sees it.
  menu.Action(kPlaysBlackCommand)->trigger();
  menu.Action(kAnalyzeCommand)->trigger();
  int checked = 0;
  for (const int id : {kComputerOffCommand, kPlaysBlackCommand, kPlaysWhiteCommand, kAnalyzeCommand})
    checked += menu.Action(id)->isChecked() ? 1 : 0;
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(menu.Action(kAnalyzeCommand)->isChecked());
}

// ---- Panel ----

TEST(Panel, ControlsKeepTheirTemplatePlacesCentredAsAGroup) {
  QWidget owner;
  BottomPanel panel(&owner);
  // The template in pixels: a quarter of the average character width across, an eighth of the
  // line height down.
  const int spanUnits = 7 + 345;  // smallest left edge plus largest right edge (GO/Retract row)
  EXPECT_NEAR(panel.Span(), panel.UnitsToPixelsX(spanUnits), 1);
  EXPECT_EQ(panel.PanelHeight(), panel.UnitsToPixelsY(56));
  for (const int width : {720, panel.Span() + 300, panel.Span() - 100}) {
    panel.PlaceControls(width);
    const int offset = std::max(0, (width - panel.Span()) / 2);
    for (const PanelTemplateControl& control : kPanelTemplate) {
      QWidget* widget = panel.Control(control.id);
      ASSERT_NE(widget, nullptr) << control.id;
      EXPECT_EQ(widget->x(), offset + panel.UnitsToPixelsX(control.x)) << control.id << " at " << width;
      EXPECT_EQ(widget->y(), panel.UnitsToPixelsY(control.y)) << control.id;
      EXPECT_EQ(widget->width(), panel.UnitsToPixelsX(control.width)) << control.id;
      EXPECT_EQ(widget->height(), panel.UnitsToPixelsY(control.height)) << control.id;
    }
  }
  // The buttons read as the template says; the counter formats its two numbers.
  const std::vector<std::pair<int, const char*>> texts = {{1000, "<|"}, {1001, "|>"}, {1002, "<"},
                                                          {1003, ">"},  {1004, "GO"}, {1005, "Retract"}};
  for (const auto& [id, text] : texts)
    EXPECT_EQ(panel.Control(id)->property("text").toString().toStdString(), text) << id;
  panel.SetMoveCounter(3, 17);
  EXPECT_EQ(panel.Control(kMoveCounter)->property("text").toString().toStdString(), "Move 3 of 17");
}

// ---- Result banner ----

TEST(ResultBanner, GeometryFollowsTheBoardSide) {
  const BannerGeometry big = BannerGeometryFor(512);
  EXPECT_EQ(big.rect, QRect(64, 205, 384, 102));
  EXPECT_EQ(big.fontPixelHeight, 56);
  const BannerGeometry small = BannerGeometryFor(192);
  EXPECT_EQ(small.rect.size(), QSize(144, 38));
  EXPECT_EQ(BannerGeometryFor(120).rect.height(), 24);  // a / 5 below 25 becomes 24
  EXPECT_EQ(BannerGeometryFor(125).rect.height(), 25);
}

TEST(ResultBanner, FullForTwoSecondsThenFadesOutInHalfASecond) {
  const std::vector<std::pair<double, int>> cases = {{0, 230},    {1.0, 230}, {2.0, 230},
                                                     {2.25, 115}, {2.5, 0},   {3.0, 0}};
  for (const auto& [seconds, alpha] : cases) EXPECT_EQ(BannerAlpha(seconds), alpha) << seconds;
}

}  // namespace
}  // namespace korvel
