/*
 * Builds the menu bar, the bottom panel and the result banner's arithmetic on their own, with no
 * game window and no engine behind them. The menu tests share a fixture that makes a fresh menu
 * for four hardware threads and reads it back two ways, by walking the popups and through the
 * action pointers the menu hands out, so that a pointer wired to the wrong item shows up. Settings
 * and engine states are then pushed into that menu and its marks, titles and enabled items
 * compared. The panel and banner tests work out the expected places and values from the template,
 * the board side or the elapsed time.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>
#include <set>

#include "play/levels.h"
#include "ui/board/result_banner.h"
#include "ui/panels/bottom_panel.h"
#include "ui/window/check_menu.h"

namespace korvel {
namespace {

// ---- Menu bar ----

struct MenuFixture : ::testing::Test {
  // Each member is built from the one declared before it: the bar needs its owner, the menu the
  // bar, and the actions the menu. Reordering the fields would use one of them before it exists.
  MenuFixture() : bar(new QMenuBar(&owner)), menu(bar, 4), a(menu.actions()) {}
  // The items of a menu as "name text" lines, separators as "-", popups as "> title".
  static std::vector<std::string> Items(QMenu* popup) {
    // The texts keep their "&" mnemonics and whatever follows a tab, which Qt draws in the
    // shortcut column, so a changed mnemonic or key hint fails a comparison too.
    std::vector<std::string> items;
    for (QAction* action : popup->actions()) {
      if (action->isSeparator())
        items.push_back("-");
      else if (action->menu())
        items.push_back("> " + action->text().toStdString());
      else
        items.push_back(action->objectName().toStdString() + " " + action->text().toStdString());
    }
    return items;
  }
  // The commands of a menu in its order, popups and separators left out.
  static std::vector<QAction*> Commands(QMenu* popup) {
    std::vector<QAction*> commands;
    for (QAction* action : popup->actions())
      if (!action->isSeparator() && !action->menu()) commands.push_back(action);
    return commands;
  }
  // Every command of the bar, the popups' choices included.
  std::vector<QAction*> All() const {
    // Commands() leaves popups out, so each nested popup has to be listed here by hand. A popup
    // missing from this list would escape the checks on names, marks and enabling.
    std::vector<QAction*> all;
    for (QMenu* top :
         {a.gameMenu, a.editMenu, a.computerMenu, a.optionsMenu, a.animationMenu, a.developerMenu, a.helpMenu,
          a.depthMenu, a.timeMenu, a.threadsMenu, a.hashMenu, a.levelMenu})
      for (QAction* action : Commands(top)) all.push_back(action);
    return all;
  }
  // Declared first and so destroyed last: the bar is its child and is deleted with it, after the
  // menu object that works on the bar has gone.
  QWidget owner;
  QMenuBar* bar;
  CheckMenu menu;
  // A reference into the menu rather than a copy, valid only as long as the menu lives.
  const MenuActions& a;
};

TEST_F(MenuFixture, EveryMenuHoldsItsItemsWithTheirNamesAndTexts) {
  using Lines = std::vector<std::string>;
  // Fatal on a mismatch, because the loops below index the bar's entries up to 5.
  ASSERT_EQ(bar->actions().size(), 6);
  const char* titles[6] = {"&Game", "&Edit", "&Computer", "&Options", "&Developer", "&Help"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar->actions()[i]->text().toStdString(), titles[i]);
  const QMenu* tops[6] = {a.gameMenu, a.editMenu, a.computerMenu, a.optionsMenu, a.developerMenu, a.helpMenu};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar->actions()[i]->menu(), tops[i]) << titles[i];
  EXPECT_EQ(Items(a.gameMenu),
            (Lines{"GameNewGameAction &New Game", "-", "GameLoadGameAction &Load Game",
                   "GameSaveGameAction &Save Game", "GameAnalyseGameAction &Analyse Game...", "-",
                   "GameTakeBackAction &Take Back", "GameForwardAction &Forward", "-", "GameHintAction &Hint",
                   "GameTypeAMoveAction T&ype a Move", "GameMoveNowAction &Move Now \t(m)",
                   "GameResignAction &Resign", "GameOfferDrawAction Offer &Draw", "-", "GameExitAction E&xit"}));
  // The lines above compare words, this compares pointers: if two members of the actions struct
  // were swapped, the texts would still pass and only this would fail.
  EXPECT_EQ(Commands(a.gameMenu), (std::vector<QAction*>{a.newGame, a.loadGame, a.saveGame, a.analyseGame, a.takeBack,
                                                          a.forward, a.hint, a.typeMove, a.moveNow, a.resign,
                                                          a.offerDraw, a.exit}));
  EXPECT_EQ(Items(a.editMenu),
            (Lines{"EditPositionEditAction Position &Edit", "-", "EditCopyPositionAction &Copy Position\t(c)",
                   "EditPastePositionAction &Paste Position\t(v)", "-",
                   "EditCopyTranscriptAction Copy Transcript\t(ctrl+c)",
                   "EditPasteTranscriptAction Paste Transcript\t(ctrl+v)"}));
  EXPECT_EQ(Commands(a.editMenu), (std::vector<QAction*>{a.positionEdit, a.copyPosition, a.pastePosition,
                                                          a.copyTranscript, a.pasteTranscript}));
  EXPECT_EQ(Items(a.computerMenu),
            (Lines{"ComputerOffTwoPlayersAction &Off  (two players)", "ComputerPlaysRedAction Plays &Red",
                   "ComputerPlaysWhiteAction Plays &White",
                   "ComputerAnalyzeTwoPlayersAction &Analyze  (two players)\t(a)", "-", "> &Depth", "> &Time",
                   "> &Threads", "> Hash &Size", "-", "ComputerUserDefinedLevelAction &User-defined level...",
                   "> Le&vel", "ComputerYourRatingAction Your Ratin&g...", "-",
                   "ComputerPlaysBothToWatchAction Plays &Both  (to watch)", "-",
                   "ComputerBuild6PieceDatabaseAction Build 6-piece &Database..."}));
  EXPECT_EQ(Commands(a.computerMenu),
            (std::vector<QAction*>{a.computerOff, a.playsRed, a.playsWhite, a.analyze, a.userLevel, a.rating,
                                   a.playsBoth, a.buildDatabase}));
  // Positions in actions() count separators and popups as well: four roles, a separator, four
  // popups at 5 to 8, a separator, the user-defined level at 10, then the levels at 11.
  EXPECT_EQ(a.computerMenu->actions()[11]->menu(), a.levelMenu);
  // The sizes must agree before the loop below uses one index for both lists.
  ASSERT_EQ(a.levels.size(), Ladder().size());
  for (std::size_t i = 0; i < a.levels.size(); ++i) {
    // Object names count from 1 while the vector counts from 0, so the first level is
    // "Level1Action".
    EXPECT_EQ(a.levels[i]->objectName().toStdString(), "Level" + std::to_string(i + 1) + "Action");
    EXPECT_EQ(a.levels[i]->text(), LevelItemText(Ladder()[i]));
    EXPECT_EQ(a.levels[i]->data().toInt(), Ladder()[i].number);
  }
  // The loop takes its expected text from LevelItemText itself and could not notice a change in
  // that function; this literal pins the format down.
  EXPECT_EQ(a.levels[0]->text().toStdString(), "1  Beginner  (0)");
  EXPECT_EQ(a.computerMenu->actions()[5]->menu(), a.depthMenu);
  EXPECT_EQ(a.computerMenu->actions()[6]->menu(), a.timeMenu);
  EXPECT_EQ(a.computerMenu->actions()[7]->menu(), a.threadsMenu);
  EXPECT_EQ(a.computerMenu->actions()[8]->menu(), a.hashMenu);
  EXPECT_EQ(Items(a.optionsMenu), (Lines{"OptionsFlipBoardAction Flip Board",
                                         "OptionsSquareNumbersAction Square &Numbers", "-",
                                         "> Computer Move &Animation"}));
  EXPECT_EQ(a.optionsMenu->actions()[3]->menu(), a.animationMenu);
  EXPECT_EQ(Items(a.animationMenu), (Lines{"AnimationOffAction Off", "Animation025SecAction 0.25 Sec",
                                           "Animation05SecAction 0.5 Sec"}));
  EXPECT_EQ(Commands(a.animationMenu), (std::vector<QAction*>{a.animationOff, a.animationQuarter, a.animationHalf}));
  EXPECT_EQ(Items(a.developerMenu), (Lines{"DeveloperShowEvalAction Show &Eval\t(e)", "-",
                                           "DeveloperClearHashAction Clear Hash\t(h)"}));
  EXPECT_EQ(Commands(a.developerMenu), (std::vector<QAction*>{a.showEval, a.clearHash}));
  EXPECT_EQ(Items(a.helpMenu), (Lines{"HelpMouseAndKeysAction Mouse and &Keys",
                                      "HelpAboutKorvelCheckersAction &About Korvel Checkers"}));
  EXPECT_EQ(Commands(a.helpMenu), (std::vector<QAction*>{a.controlsHelp, a.about}));
  // The standard keys of a desktop program.
  const std::vector<std::pair<QAction*, QKeySequence>> keys = {
      {a.newGame, QKeySequence("Ctrl+N")},  {a.loadGame, QKeySequence("Ctrl+O")},
      {a.saveGame, QKeySequence("Ctrl+S")}, {a.exit, QKeySequence("Ctrl+Q")},
      {a.takeBack, QKeySequence("Ctrl+Z")}, {a.forward, QKeySequence("Ctrl+Y")},
      {a.hint, QKeySequence("Ctrl+H")},     {a.controlsHelp, QKeySequence("F1")},
  };
  // Looks for the key among the action's shortcuts instead of comparing the whole list, since an
  // action may have more than one: Forward answers to both Ctrl+Y and Ctrl+Shift+Z.
  for (const auto& [action, key] : keys)
    EXPECT_TRUE(action->shortcuts().contains(key)) << action->objectName().toStdString();
  EXPECT_TRUE(a.forward->shortcuts().contains(QKeySequence("Ctrl+Shift+Z")));
}

TEST_F(MenuFixture, TheComputerMenusChoicesComeFromTheirTablesWithTheirValues) {
  // Joins each label with the value it carries, so a label paired with the wrong number fails. Six
  // significant digits let whole numbers and fractions share one format, and a 0.1 held as a float
  // still reads "0.1" once widened to double.
  const auto texts = [](const std::vector<QAction*>& items) {
    std::vector<std::string> lines;
    for (QAction* item : items)
      lines.push_back(item->text().toStdString() + " = " + QString::number(item->data().toDouble(), 'g', 6).toStdString());
    return lines;
  };
  using Lines = std::vector<std::string>;
  // The popup must hold exactly the actions of the vector, in the same order, so an index into the
  // vector is also the item's place on screen.
  EXPECT_EQ(Commands(a.depthMenu), a.depths);
  EXPECT_EQ(texts(a.depths), (Lines{"2 ply = 2", "4 ply = 4", "6 ply = 6", "8 ply = 8", "10 ply = 10", "12 ply = 12",
                                    "14 ply = 14", "16 ply = 16", "20 ply = 20", "24 ply = 24", "28 ply = 28",
                                    "32 ply = 32", "64 ply  (full strength) = 64"}));
  EXPECT_EQ(Commands(a.timeMenu), a.times);
  EXPECT_EQ(texts(a.times), (Lines{"0.05 sec = 0.05", "0.1 sec = 0.1", "0.2 sec = 0.2", "0.5 sec = 0.5", "1 sec = 1",
                                   "2 sec = 2", "3 sec = 3", "5 sec = 5", "10 sec = 10", "30 sec = 30"}));
  // Four hardware threads offer 1 to 4.
  EXPECT_EQ(Commands(a.threadsMenu), a.threads);
  EXPECT_EQ(texts(a.threads), (Lines{"1 = 1", "2 = 2", "3 = 3", "4 = 4"}));
  EXPECT_EQ(Commands(a.hashMenu), a.hashSizes);
  // The values are megabytes even where the label speaks of gigabytes: "2 GB" carries 2048.
  EXPECT_EQ(texts(a.hashSizes), (Lines{"16 MB = 16", "32 MB = 32", "64 MB = 64", "128 MB = 128", "256 MB = 256",
                                       "512 MB = 512", "1 GB = 1024", "2 GB = 2048", "4 GB = 4096"}));
}

TEST(MenuThreads, OneHardwareThreadOrManyBoundTheThreadsMenu) {
  // Zero, which the standard library reports when it cannot tell the number of threads, still
  // gives one item. Seven threads give five items, so not each count is offered, and 64 and 200
  // both stop at twelve.
  for (const auto& [hardware, items] :
       std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {7, 5}, {64, 12}, {200, 12}}) {
    QWidget owner;
    CheckMenu menu(new QMenuBar(&owner), hardware);
    EXPECT_EQ(menu.actions().threadsMenu->actions().size(), items) << hardware;
    EXPECT_EQ(static_cast<int>(menu.actions().threads.size()), items) << hardware;
  }
}

TEST_F(MenuFixture, MarksAndTitlesFollowTheSettings) {
  // Names come out in the order of All(), not in the order of the screen: the animation choices
  // precede depth, time, threads and hash. The expected lists below depend on it.
  const auto checked = [&] {
    std::vector<std::string> names;
    for (QAction* action : All())
      if (action->isChecked()) names.push_back(action->objectName().toStdString());
    return names;
  };
  const auto titles = [&] {
    std::vector<std::string> lines;
    for (QAction* entry : a.computerMenu->actions()) lines.push_back(entry->text().toStdString());
    return lines;
  };
  using Lines = std::vector<std::string>;
  // Only the four popups that show a setting vary; the other entries are fixed, separators reading
  // as empty strings. Comparing the whole menu catches a title written onto the wrong entry.
  const auto computerMenu = [](const std::string& depth, const std::string& time, const std::string& threads,
                               const std::string& hash) {
    return Lines{"&Off  (two players)",
                 "Plays &Red",
                 "Plays &White",
                 "&Analyze  (two players)\t(a)",
                 "",
                 depth,
                 time,
                 threads,
                 hash,
                 "",
                 "&User-defined level...",
                 "Le&vel",
                 "Your Ratin&g...",
                 "",
                 "Plays &Both  (to watch)",
                 "",
                 "Build 6-piece &Database..."};
  };
  MenuSettings s;  // depth 64, 1 s, computer White, 128 MB, 1 thread, 0.25 s animation
  menu.UpdateMarks(s);
  EXPECT_EQ(checked(), (Lines{"ComputerPlaysWhiteAction", "Animation025SecAction", "Depth64PlyFullStrengthAction",
                              "Time1SecAction", "Threads1Action", "HashSize128MBAction"}));
  // Each title on its own popup: no other entry of the menu is renamed.
  EXPECT_EQ(titles(), computerMenu("&Depth : 64 ply", "&Time : 1 sec / move", "&Threads : 1", "Hash &Size : 128 MB"));

  s.depthLimit = 12;
  s.timeLimit = 0.3f;  // typed in the level dialog: no time item matches
  s.computerSide = 2;
  // Analysis outranks the side: with side 2 the mark goes to Analyze here, and to Off in the last
  // step, where analysis is false.
  s.analysis = true;
  s.hashMegabytes = 2048;
  s.threads = 4;
  s.animationSeconds = 0;
  menu.UpdateMarks(s);
  EXPECT_EQ(checked(), (Lines{"ComputerAnalyzeTwoPlayersAction", "AnimationOffAction", "Depth12PlyAction",
                              "Threads4Action", "HashSize2GBAction"}));
  // No time item is marked, yet the title says 0.3, so the title has to come from the setting and
  // not from a matching item.
  EXPECT_EQ(titles(), computerMenu("&Depth : 12 ply", "&Time : 0.3 sec / move", "&Threads : 4", "Hash &Size : 2 GB"));

  s.analysis = false;
  s.computerSide = 0;
  // Must still find its item although 0.05 as a float, widened to double, is not exactly the
  // double 0.05.
  s.timeLimit = 0.05f;
  s.animationSeconds = 0.5f;
  menu.UpdateMarks(s);
  EXPECT_EQ(checked(), (Lines{"ComputerPlaysRedAction", "Animation05SecAction", "Depth12PlyAction", "Time005SecAction",
                              "Threads4Action", "HashSize2GBAction"}));
  // Only the side changes, so the role's mark must move from Plays Red to Off while the other
  // marks stay.
  s.computerSide = 2;
  menu.UpdateMarks(s);
  EXPECT_EQ(checked(), (Lines{"ComputerOffTwoPlayersAction", "Animation05SecAction", "Depth12PlyAction",
                              "Time005SecAction", "Threads4Action", "HashSize2GBAction"}));
}

TEST_F(MenuFixture, EngineCommandsWaitForTheEngineAndMoveNowForItsSearch) {
  struct Case {
    const char* name;
    EngineCommandState state;
    bool engineCommands;  // Analyze, Clear Hash, Show Eval, Hint, Analyse Game, the hash sizes
    bool moveNow;
  };
  // The same menu goes through the rows in turn, so each call has to switch items back on as well
  // as off. A running search leaves the engine commands enabled; re-sizing the table disables them
  // even though the first flag is set.
  const Case cases[] = {
      {"starting", {false, false, false}, false, false},
      {"ready", {true, false, false}, true, false},
      {"thinking", {true, true, false}, true, true},
      {"re-sizing the table", {true, false, true}, false, false},
  };
  std::vector<QAction*> engineCommands = {a.analyze, a.clearHash, a.showEval, a.hint, a.analyseGame};
  // Of the popups' choices only the hash sizes depend on the engine; depth, time, threads and
  // level stay available in each state.
  engineCommands.insert(engineCommands.end(), a.hashSizes.begin(), a.hashSizes.end());
  for (const Case& c : cases) {
    menu.EnableEngineCommands(c.state);
    for (QAction* action : All()) {
      const bool engine = std::find(engineCommands.begin(), engineCommands.end(), action) != engineCommands.end();
      // Whatever changes the game acts at once, stopping the computer where it must.
      const bool enabled = action == a.moveNow ? c.moveNow : engine ? c.engineCommands : true;
      EXPECT_EQ(action->isEnabled(), enabled) << c.name << " " << action->objectName().toStdString();
    }
  }
}

TEST_F(MenuFixture, EveryActionHasItsOwnNameAndTheComputerMenuOneMark) {
  std::set<QString> names;
  for (QAction* action : All()) {
    EXPECT_FALSE(action->objectName().isEmpty()) << action->text().toStdString();
    // insert() reports false for a name already in the set, so the failure names the duplicate.
    EXPECT_TRUE(names.insert(action->objectName()).second) << action->objectName().toStdString();
  }
  // The 34 are 12 in Game, 5 in Edit, 8 in Computer, 2 in Options, 3 in Animation, 2 in Developer
  // and 2 in Help. The four thread choices follow from the fixture's four hardware threads. A new
  // command needs this sum raised.
  EXPECT_EQ(names.size(), 70u + Ladder().size());  // 34 commands; 13 + 10 + 4 + 9 choices; the levels
  // Choosing one role unchecks the others, as the user sees it.
  a.playsRed->trigger();
  // UpdateMarks is not called in between, so the mark left by Plays Red has to go through the
  // triggering alone.
  a.analyze->trigger();
  int checked = 0;
  for (QAction* role : {a.computerOff, a.playsRed, a.playsWhite, a.playsBoth, a.analyze})
    checked += role->isChecked() ? 1 : 0;
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(a.analyze->isChecked());
}

// ---- Panel ----

TEST(Panel, ControlsKeepTheirTemplatePlacesCentredAsAGroup) {
  QWidget owner;
  BottomPanel panel(&owner);
  // The template in pixels: a quarter of the average character width across, an eighth of the
  // line height down.
  const int spanUnits = 7 + 345;  // smallest left edge plus largest right edge (GO/Retract row)
  // One pixel of slack, because converting the sum may round differently from converting its
  // parts. Pixel sizes follow the font, so the expected values go through the panel's own
  // conversion.
  EXPECT_NEAR(panel.Span(), panel.UnitsToPixelsX(spanUnits), 1);
  EXPECT_EQ(panel.PanelHeight(), panel.UnitsToPixelsY(56));
  // One width as the window opens, one with 300 pixels to spare, which shifts the group by 150,
  // and one 100 too narrow, where the shift would be -50 and is held at 0: the left controls stay
  // in reach and the right ones run past the edge.
  for (const int width : {720, panel.Span() + 300, panel.Span() - 100}) {
    panel.PlaceControls(width);
    const int offset = std::max(0, (width - panel.Span()) / 2);
    for (const PanelTemplateControl& control : kPanelTemplate) {
      QWidget* widget = panel.Control(control.id);
      ASSERT_NE(widget, nullptr) << control.id;
      // The shift is added after the conversion to pixels, so the whole group moves by the same
      // amount and the gaps between controls do not change with the width.
      EXPECT_EQ(widget->x(), offset + panel.UnitsToPixelsX(control.x)) << control.id << " at " << width;
      EXPECT_EQ(widget->y(), panel.UnitsToPixelsY(control.y)) << control.id;
      EXPECT_EQ(widget->width(), panel.UnitsToPixelsX(control.width)) << control.id;
      EXPECT_EQ(widget->height(), panel.UnitsToPixelsY(control.height)) << control.id;
    }
  }
  // The buttons read as the template says; the counter formats its two numbers.
  const std::vector<std::pair<int, const char*>> texts = {{1000, "<|"}, {1001, "|>"}, {1002, "<"},
                                                          {1003, ">"},  {1004, "GO"}, {1005, "Retract"}};
  // Reading the "text" property works on a plain QWidget pointer, whatever the control's class; a
  // widget without that property would give an empty string and fail.
  for (const auto& [id, text] : texts)
    EXPECT_EQ(panel.Control(id)->property("text").toString().toStdString(), text) << id;
  panel.SetMoveCounter(3, 17);
  EXPECT_EQ(panel.Control(kMoveCounter)->property("text").toString().toStdString(), "Move 3 of 17");
}

// ---- Result banner ----

TEST(ResultBanner, GeometryFollowsTheBoardSide) {
  const BannerGeometry big = BannerGeometryFor(512);
  // Three quarters of 512 is 384 wide and a fifth, 102.4, is cut to 102 high. Centring gives (512
  // - 384) / 2 = 64 and (512 - 102) / 2 = 205.
  EXPECT_EQ(big.rect, QRect(64, 205, 384, 102));
  EXPECT_EQ(big.fontPixelHeight, 56);
  const BannerGeometry small = BannerGeometryFor(192);
  EXPECT_EQ(small.rect.size(), QSize(144, 38));
  EXPECT_EQ(BannerGeometryFor(120).rect.height(), 24);  // a / 5 below 25 becomes 24
  EXPECT_EQ(BannerGeometryFor(125).rect.height(), 25);
}

TEST(ResultBanner, FullForTwoSecondsThenFadesOutInHalfASecond) {
  // Full strength is 230, still held at exactly 2 seconds. At 2.25 half of the fade has passed and
  // 115 is left; from 2.5 on the value stays at 0 and does not turn negative.
  const std::vector<std::pair<double, int>> cases = {{0, 230},    {1.0, 230}, {2.0, 230},
                                                     {2.25, 115}, {2.5, 0},   {3.0, 0}};
  for (const auto& [seconds, alpha] : cases) EXPECT_EQ(BannerAlpha(seconds), alpha) << seconds;
}

}  // namespace
}  // namespace korvel
