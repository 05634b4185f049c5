// A game spoilt by a move that isn't legal, from a file of games or an open collection: the
// window says so, asks, and loads it up to its last legal move when the user agrees.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "support/process.h"
#include "ui/jobs/background_job.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/move_column.h"
#include "ui/window/collection_tools.h"
#include "ui/window/collection_window.h"
#include "ui/window/game_files.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

// Not the quick game's window: the collection's explorer reads the built-in book, which that one
// replaces with an empty one.
class PartialLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    services.fileDialog = [this](QWidget*, bool, const QString&, const QString&) { return QString::fromStdString(path); };
    services.gameChooser = [](QWidget*, const QString&, const std::vector<PdnGameEntry>&) { return 1; };
    services.confirmBox = [this](QWidget*, const QString& title, const QString& text) {
      questions.push_back(title.toStdString() + ": " + text.toStdString());
      return answer;
    };
    window = std::make_unique<CheckersWindow>(engine, services);
    ASSERT_TRUE(window->Create());
    ASSERT_TRUE(WaitUntilReady(*window));
    window->menu()->actions().animationOff->trigger();
    window->menu()->actions().computerOff->trigger();
  }
  void TearDown() override {
    window->controller().StopSearch();
    window.reset();
    RestoreEngineSettings();
  }
  std::string Status() const { return window->panel()->StatusText().toStdString(); }

  WindowServices services = TestServices();
  std::unique_ptr<CheckersWindow> window;
  TempFolder folder;
  std::string path;
  bool answer = false;
  std::vector<std::string> questions;
};

TEST_F(PartialLoad, AGameWithAnIllegalMoveLoadsUpToItsLastLegalMoveOnceTheUserAgrees) {
  path = (folder.path() / "club.pdn").string();
  // Game 2's fourth move (Black's move 2, "9-9") isn't legal; the three before it are.
  std::ofstream(path) << "[Event \"a\"]\n1. 11-15 23-19 *\n\n"
                         "[Event \"b\"]\n[Black \"Ann\"]\n[Result \"1-0\"]\n[Termination \"resignation\"]\n"
                         "1. 11-15 23-19\n2. 9-9 22-17 1-0\n";
  const std::string problem = "line 9: move 2 (Black's), \"9-9\", isn't legal";
  // No: the board keeps its game, and the status says why the game can't be loaded whole.
  window->menu()->actions().loadGame->trigger();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Load Part of the Game: Game 2 of club.pdn: " + problem +
                              ".\n\nLoad its first 2 moves, up to the last legal one?");
  EXPECT_EQ(Status(), "Couldn't load " + path + ": game 2, " + problem);
  EXPECT_EQ(window->controller().RecordedMoves(), 0);
  // Yes: the moves before the fault, the game's tags, but not its result: it didn't end there.
  answer = true;
  window->menu()->actions().loadGame->trigger();
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(window->controller().RecordedMoves(), 2);
  EXPECT_EQ(Record(*window).currentPly, 2);
  EXPECT_EQ(Record(*window).tags.black, "Ann");
  EXPECT_FALSE(Record(*window).result.has_value());
  EXPECT_TRUE(Record(*window).tags.termination.empty());
  EXPECT_FALSE(window->controller().Finished());
  EXPECT_EQ(Status(), "Loaded game 2 of club.pdn up to its last legal move (2 moves): " + problem + ".");
  EXPECT_EQ(window->files()->RecentGames().value(0).toStdString(), path);
  // A fault of another kind is still only refused, in a box.
  std::vector<std::string> boxes;
  services.errorBox = [&](QWidget*, const QString&, const QString& text) { boxes.push_back(text.toStdString()); };
  std::ofstream(path) << "[Event \"a\"]\n1. 11-15 *\n\n[FEN \"B:W1:B9.\"]\n9-13 *\n";
  window->menu()->actions().loadGame->trigger();
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(window->controller().RecordedMoves(), 2);
}

TEST_F(PartialLoad, AGameOfACollectionRefusedForAnIllegalMoveIsOfferedUpToIt) {
  auto& tools = *window->collectionTools();
  tools.indexFolder = "-";  // built on each opening, kept nowhere
  tools.OpenCollectionFrom(QString(KORVEL_SOURCE_DIR) + "/tests/data/collections/small.pdn");
  ASSERT_TRUE(QTest::qWaitFor([&] { return tools.CollectionCount() == 1; }, 30000));
  CollectionWindow* list = tools.WindowAt(0);
  ASSERT_NE(list, nullptr);
  answer = true;
  list->OpenRow(4);  // game 5: move 2 (Black's), "15-11", isn't legal
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Load Part of the Game: Game 5 of small.pdn: line 33: move 2 (Black's), \"15-11\", "
                          "isn't legal.\n\nLoad its first 2 moves, up to the last legal one?");
  EXPECT_EQ(window->controller().RecordedMoves(), 2);
  EXPECT_EQ(Status(), "Loaded game 5 of small.pdn up to its last legal move (2 moves): line 33: move 2 "
                      "(Black's), \"15-11\", isn't legal.");
}

}  // namespace
}  // namespace korvel
