// The window's game files beyond plain Load and Save: the chooser of a file's games, the question
// before an unsaved game is dropped, and the Game menu's Recent Games.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "board/fen.h"
#include "board/squares.h"
#include "game_records/game_list.h"
#include "game_records/transcript.h"
#include "search/engine.h"
#include "support/process.h"
#include "ui/panels/bottom_panel.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "ui/window/game_files.h"
#include "ui/window/game_chooser.h"
#include "ui/window/unsaved_prompt.h"
#include "ui/window/window_settings.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

// Three games with fewer and fewer tags: the first has all four and two moves, the second has no
// Result tag and three moves, the third has no tags and one move. The tests below use the move
// counts and the Black player to tell which game was loaded.
constexpr const char* kClubGames =
    "[Event \"Club\"]\n[Black \"Ann\"]\n[White \"Bob\"]\n[Result \"1-0\"]\n1. 11-15 23-19 1-0\n\n"
    "[Event \"Club\"]\n[Black \"Bob\"]\n[White \"Ann\"]\n1. 9-14 22-18 2. 5-9 *\n\n"
    "1. 10-15 0-1\n";

TEST(GameChooser, ListsEachGameWithNumberPlayersResultAndEvent) {
  const std::vector<PdnGameEntry> games = ListPdnGames(kClubGames);
  ASSERT_EQ(games.size(), 3u);
  GameChooser chooser(nullptr, "club.pdn", games);
  QTableWidget* table = chooser.table();
  ASSERT_EQ(table->rowCount(), 3);
  ASSERT_EQ(table->columnCount(), 5);
  QStringList header;
  for (int column = 0; column < 5; ++column) header << table->horizontalHeaderItem(column)->text();
  EXPECT_EQ(header, (QStringList{"No.", "Black", "White", "Result", "Event"}));
  // Game 2 has no Result tag, so its "*" has to come from the way its moves end. Game 3 shows "?"
  // for both players and an empty event, but still "0-1" from the end of its moves.
  const QStringList rows[] = {{"1", "Ann", "Bob", "1-0", "Club"}, {"2", "Bob", "Ann", "*", "Club"},
                              {"3", "?", "?", "0-1", ""}};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 5; ++column)
      EXPECT_EQ(table->item(row, column)->text(), rows[row][column]) << row << "," << column;
  chooser.show();
  // QPixmap::save doesn't create folders, so the folder must exist before the picture is written.
  std::filesystem::create_directories(KORVEL_ARTEFACTS);
  chooser.grab().save(KORVEL_ARTEFACTS "/game_chooser.png");
  chooser.hide();
  // The first game is chosen until another is; a double click loads the one clicked.
  EXPECT_EQ(chooser.ChosenRow(), 0);
  table->selectRow(2);
  EXPECT_EQ(chooser.ChosenRow(), 2);
  // exec() blocks in its own event loop, so whatever ends it is queued beforehand and runs once
  // that loop turns. Emitting the signal by hand skips the selection a real double click makes;
  // row 1 is therefore selected separately.
  QTimer::singleShot(0, &chooser, [table] { Q_EMIT table->cellDoubleClicked(1, 1); });
  table->selectRow(1);
  EXPECT_EQ(chooser.exec(), QDialog::Accepted);
  EXPECT_EQ(chooser.ChosenRow(), 1);
  // Cancel chooses nothing.
  QTimer::singleShot(0, &chooser, [&chooser] {
    chooser.findChild<QPushButton*>("gameChooserCancel")->click();
  });
  EXPECT_EQ(chooser.exec(), QDialog::Rejected);
}

// AskAboutUnsavedGame doesn't return until its box is answered, so each case first queues a lambda
// that finds the box, reads its text and then answers it.
TEST(UnsavedPrompt, EachButtonGivesItsChoiceAndEscapeCancels) {
  const struct {
    const char* button;  // null: the Escape key
    UnsavedChoice choice;
  } cases[] = {{"unsavedSave", UnsavedChoice::kSave},
               {"unsavedDiscard", UnsavedChoice::kDiscard},
               {"unsavedCancel", UnsavedChoice::kCancel},
               {nullptr, UnsavedChoice::kCancel}};
  for (const auto& c : cases) {
    QString text;
    // Capturing the locals by reference works because the lambda runs inside the
    // AskAboutUnsavedGame call below, while this pass of the loop is still alive.
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      // Qt itself gives this object name to the informative text of a QMessageBox.
      text = box->findChild<QLabel*>("qt_msgbox_informativelabel")->text();
      // A comparison of pointers, true for the first case alone, so the picture is written once.
      if (c.button == cases[0].button) {
        std::filesystem::create_directories(KORVEL_ARTEFACTS);
        box->grab().save(KORVEL_ARTEFACTS "/unsaved_prompt.png");
      }
      if (c.button)
        box->findChild<QPushButton*>(c.button)->click();
      else
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(AskAboutUnsavedGame(nullptr, "starting a new game"), c.choice) << (c.button ? c.button : "Escape");
    // The caller's action phrase completes the question. If the lambda found no box, text is still
    // empty and this check fails.
    EXPECT_EQ(text, "Save it before starting a new game?");
  }
}

class GameFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    services.fileDialog = [this](QWidget*, bool save, const QString&, const QString&) {
      dialogs.push_back(save ? "save" : "open");
      return QString::fromStdString(save ? savePath : openPath);
    };
    services.gameChooser = [this](QWidget*, const QString&, const std::vector<PdnGameEntry>&) {
      return choice;
    };
    services.unsavedPrompt = [this](QWidget*, const QString& action) {
      asked.push_back(action.toStdString());
      return answer;
    };
    services.errorBox = [this](QWidget*, const QString& title, const QString& text) {
      boxes.push_back(title.toStdString() + ": " + text.toStdString());
    };
    services.confirmBox = [this](QWidget*, const QString& title, const QString&) {
      questions.push_back(title.toStdString());
      return false;
    };
    {
      QSettings store(DefaultSettingsFile(), QSettings::IniFormat);
      SaveRecentGames(store, {});
    }
    StartWindow();
  }
  void TearDown() override {
    window->controller().StopSearch();
    window.reset();
    RestoreEngineSettings();
  }
  void StartWindow() {
    if (window) window->controller().StopSearch();
    window = std::make_unique<CheckersWindow>(engine, services);
    ASSERT_TRUE(window->Create());
    ASSERT_TRUE(WaitUntilReady(*window));
    StartWithoutBook();
    window->menu()->actions().animationOff->trigger();
    window->menu()->actions().computerOff->trigger();
  }
  void Play(std::initializer_list<std::pair<int, int>> moves) {
    for (const auto& [from, to] : moves) {
      ClickCell(*window, CellOfBit(BitOfSquare(from)));
      ClickCell(*window, CellOfBit(BitOfSquare(to)));
    }
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (folder.path() / name).string();
    std::ofstream(path) << text;
    return path;
  }
  int Moves() const { return window->controller().RecordedMoves(); }
  std::string Status() const { return window->panel()->StatusText().toStdString(); }
  QMenu* RecentMenu() const { return window->findChild<QMenu*>("RecentGamesMenu"); }

  TempFolder folder;
  WindowServices services = TestServices();
  std::unique_ptr<CheckersWindow> window;
  std::vector<std::string> dialogs, asked, boxes, questions;
  std::string openPath, savePath;
  int choice = 0;
  UnsavedChoice answer = UnsavedChoice::kCancel;
};

TEST_F(GameFiles, NewGameLoadAndExitAskBeforeDroppingAnUnsavedGame) {
  // Nothing to lose yet: no question.
  window->menu()->actions().newGame->trigger();
  EXPECT_TRUE(asked.empty());
  window->menu()->actions().computerOff->trigger();  // a new game gives the computer White
  Play({{11, 15}, {23, 19}});
  ASSERT_EQ(Moves(), 2);
  EXPECT_TRUE(window->files()->Unsaved());

  // Cancel keeps the game, whichever command asked.
  answer = UnsavedChoice::kCancel;
  window->menu()->actions().newGame->trigger();
  openPath = Write("club.pdn", kClubGames);
  window->menu()->actions().loadGame->trigger();
  EXPECT_FALSE(window->close());
  EXPECT_EQ(asked, (std::vector<std::string>{"starting a new game", "loading another game", "closing Korvel"}));
  EXPECT_EQ(Moves(), 2);
  EXPECT_TRUE(window->isVisible());

  // Save writes the game first; a cancelled save dialog is a cancelled command.
  answer = UnsavedChoice::kSave;
  savePath.clear();
  window->menu()->actions().newGame->trigger();
  EXPECT_EQ(Moves(), 2);
  savePath = (folder.path() / "kept.pdn").string();
  window->menu()->actions().newGame->trigger();
  EXPECT_EQ(Moves(), 0);
  EXPECT_NE(ReadWholeFile(savePath).find("1. 11-15 23-19"), std::string::npos);
  window->menu()->actions().computerOff->trigger();

  // A saved game goes without a question, until a move changes it; stepping back changes nothing.
  window->menu()->actions().loadGame->trigger();  // game 1 of the club file, 2 moves
  ASSERT_EQ(Moves(), 2);
  window->menu()->actions().computerOff->trigger();
  asked.clear();
  window->panel()->Button(kPreviousMoveButton)->click();
  EXPECT_FALSE(window->files()->Unsaved());
  // The game ended 1-0 at its last move, where no move is taken: the move goes in a step back.
  Play({{22, 18}});
  EXPECT_TRUE(window->files()->Unsaved());
  // A save of the game stepped back keeps only the moves up to the shown one: still unsaved.
  window->panel()->Button(kPreviousMoveButton)->click();
  window->menu()->actions().saveGame->trigger();
  EXPECT_TRUE(window->files()->Unsaved());
  window->panel()->Button(kLastMoveButton)->click();
  window->menu()->actions().saveGame->trigger();
  EXPECT_FALSE(window->files()->Unsaved());

  // Discard lets it go.
  Play({{15, 22}});  // Red must take the man on 18
  answer = UnsavedChoice::kDiscard;
  window->menu()->actions().newGame->trigger();
  EXPECT_EQ(asked, std::vector<std::string>{"starting a new game"});
  EXPECT_EQ(Moves(), 0);
  EXPECT_EQ(WriteFen(Shown(*window)), kStartPositionFen);
}

TEST_F(GameFiles, AChooserCancelOrARefusedFileAsksNothingAndKeepsTheGame) {
  Play({{11, 15}});
  answer = UnsavedChoice::kDiscard;
  openPath = Write("club.pdn", kClubGames);
  choice = -1;
  window->menu()->actions().loadGame->trigger();
  openPath = Write("illegal.pdn", "1. 11-15 11-15 *");
  window->menu()->actions().loadGame->trigger();
  EXPECT_EQ(Status(), "Couldn't load " + openPath + ": game 1, line 1: move 1 (White's), \"11-15\", isn't legal");
  // The status says why, and the question offers the game up to its last legal move; No keeps
  // the board's game.
  EXPECT_EQ(questions, std::vector<std::string>{"Load Part of the Game"});
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(Moves(), 1);
  // The chosen game of several loads.
  choice = 1;
  openPath = (folder.path() / "club.pdn").string();
  window->menu()->actions().loadGame->trigger();
  EXPECT_EQ(asked, std::vector<std::string>{"loading another game"});
  EXPECT_EQ(Moves(), 3);
  EXPECT_EQ(window->controller().game().tags.black, "Bob");
}

TEST_F(GameFiles, RecentGamesListTheFilesLoadedAndSavedAndLoadThemAgain) {
  ASSERT_NE(RecentMenu(), nullptr);
  EXPECT_FALSE(RecentMenu()->isEnabled());
  const std::string club = Write("club.pdn", kClubGames);
  const std::string single = Write("single.pdn", "[Black \"Cy\"]\n1. 9-13 22-18 *\n");
  openPath = club;
  choice = 0;
  window->menu()->actions().loadGame->trigger();
  savePath = (folder.path() / "copy.pdn").string();
  window->menu()->actions().saveGame->trigger();
  openPath = single;
  window->menu()->actions().loadGame->trigger();
  openPath = club;
  window->menu()->actions().loadGame->trigger();  // to the front again, listed once
  const QStringList expected{QString::fromStdString(club), QString::fromStdString(single),
                             QString::fromStdString(savePath)};
  EXPECT_EQ(window->files()->RecentGames(), expected);

  // The menu shows them, newest first, and they are there after a restart.
  StartWindow();
  ASSERT_TRUE(RecentMenu()->isEnabled());
  QStringList shown;
  for (QAction* item : RecentMenu()->actions())
    if (item->data().isValid()) shown << item->data().toString();
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(window->findChild<QAction*>("RecentGame2Action")->text(), "&2  single.pdn");
  std::filesystem::create_directories(KORVEL_ARTEFACTS);
  RecentMenu()->grab().save(KORVEL_ARTEFACTS "/recent_games_menu.png");

  // Choosing one loads it without a file dialog.
  dialogs.clear();
  window->findChild<QAction*>("RecentGame2Action")->trigger();
  EXPECT_TRUE(dialogs.empty());
  EXPECT_EQ(window->controller().game().tags.black, "Cy");
  EXPECT_EQ(window->files()->RecentGames().front(), QString::fromStdString(single));

  // A file that has gone says so and leaves the list.
  std::filesystem::remove(savePath);
  window->findChild<QAction*>("RecentGame3Action")->trigger();
  EXPECT_EQ(Status(), "Couldn't read " + savePath + ": it doesn't exist");
  EXPECT_EQ(boxes, std::vector<std::string>{"Load Game Failed: " + Status()});
  EXPECT_EQ(window->files()->RecentGames().size(), 2);
  EXPECT_EQ(window->controller().game().tags.black, "Cy");

  // Clear List empties it.
  window->findChild<QAction*>("RecentGamesClearAction")->trigger();
  EXPECT_TRUE(window->files()->RecentGames().isEmpty());
  EXPECT_FALSE(RecentMenu()->isEnabled());
}

TEST(RecentGames, KeepEightDistinctPathsNewestFirstAndIgnoreJunk) {
  TempFolder folder;
  const QString path = QString::fromStdString((folder.path() / "store.ini").string());
  QStringList paths;
  // Ten additions with room for eight leave 9 down to 2. Adding 5 again moves it instead of
  // repeating it: 5, 9, 8, 7, 6, 4, 3, 2.
  for (int i = 0; i < 10; ++i) paths = WithRecentGame(paths, QString("/games/%1.pdn").arg(i));
  paths = WithRecentGame(paths, "/games/5.pdn");
  ASSERT_EQ(paths.size(), kMaxRecentGames);
  EXPECT_EQ(paths.front(), "/games/5.pdn");
  EXPECT_EQ(paths[1], "/games/9.pdn");
  EXPECT_EQ(paths.back(), "/games/2.pdn");
  {
    QSettings store(path, QSettings::IniFormat);
    SaveRecentGames(store, paths);
  }
  QSettings again(path, QSettings::IniFormat);
  EXPECT_EQ(LoadRecentGames(again), paths);
  // What a hand-edited or damaged store holds: empty entries and repeats are dropped.
  again.setValue("files/recentGames", QStringList{"", "/a.pdn", "/a.pdn", "/b.pdn"});
  EXPECT_EQ(LoadRecentGames(again), (QStringList{"/a.pdn", "/b.pdn"}));
}

}  // namespace
}  // namespace korvel
