#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "board/fen.h"
#include "board/squares.h"
#include "book/book_moves.h"
#include "book/builtin_book.h"
#include "book/opening_book.h"
#include "game_records/transcript.h"
#include "support/process.h"
#include "truth_driver.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/move_column.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "ui/window/quiet_icons.h"
#include "ui/window/window_texts.h"
#include "window_driver.h"

// What the window says about the game, against what the game is: the side the computer plays
// after each command that puts another game on the board. Offscreen; the real window's own tests
// of the same are real_truth_test.cpp.
namespace korvel {
namespace {

using namespace korvel::testing;

TEST_F(Truth, TheChosenSideIsKeptByEveryCommandThatPutsAnotherGameOnTheBoard) {
  struct Role {
    QAction* MenuActions::*action;
    int side;
  };
  const Role roles[] = {{&MenuActions::computerOff, kComputerNobody},
                        {&MenuActions::playsRed, kComputerBlack},
                        {&MenuActions::playsWhite, kComputerWhite}};
  struct Command {
    const char* name;
    std::function<void()> run;
  };
  const Command commands[] = {
      {"paste position",
       [&] {
         QApplication::clipboard()->setText(QString::fromStdString(kStartPositionFen));
         menu().pastePosition->trigger();
       }},
      {"paste game",
       [&] {
         QApplication::clipboard()->setText("1. 11-15 23-19 *");
         window->PasteGame();
       }},
      {"load game", [&] { menu().loadGame->trigger(); }},
      {"new game", [&] { menu().newGame->trigger(); }},
  };
  for (const Role& role : roles)
    for (const Command& command : commands) {
      (menu().*role.action)->trigger();
      game().StopSearch();  // a computer to move was told nothing yet: the command decides
      command.run();
      const std::string what = std::string(command.name) + " with side " + std::to_string(role.side);
      EXPECT_EQ(game().ComputerSide(), role.side) << what;
      EXPECT_EQ(TickedRole(), menu().*role.action) << what;
      // Only a new game sets the computer going; a game brought in waits for GO.
      const bool computersTurn = role.side == Shown(*window).sideToMove;
      const bool newGame = std::string(command.name) == "new game";
      EXPECT_EQ(game().Thinking(), computersTurn && newGame) << what;
      if (computersTurn && !newGame)
        EXPECT_EQ(Turn().substr(Turn().find('\n') + 1), "The computer's side: GO (G) lets it move") << what;
      ASSERT_TRUE(WaitUntilIdle(*window)) << what;
    }
}

TEST_F(Truth, AnalysisSearchesABookPositionToTheDepthItsHeaderSays) {
  // The program's own book, which knows the start position's moves.
  OnSearchThread([] {
    engine.book = std::make_unique<OpeningBook>();
    LoadBuiltinBook(*engine.book);
  });
  Move bookMove = kNoMove;
  ASSERT_NE(ChooseBookMove(*engine.book, Shown(*window), bookMove), kNoBookValue);
  menu().depths[3]->trigger();  // 8 plies for play; the analysis has no limit
  PressKey(*window, Qt::Key_A);
  ASSERT_TRUE(game().Analysing());
  // It searches, past the play limit, and shows its best move as the arrow.
  int depth = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::string status = Status();
        const std::size_t at = status.find("Depth: ");
        depth = at == std::string::npos ? 0 : std::atoi(status.c_str() + at + 7);
        return depth > 8;
      },
      30000))
      << Status();
  EXPECT_NE(game().AnalysisMove(), kNoMove);
  EXPECT_EQ(Status().rfind(
                "Red: 12   White: 12                           Analyzing (to 64-ply) (searching...)\n", 0),
            0u)
      << Status();
  EXPECT_LE(depth, 64);
  EXPECT_EQ(Status().find("Nodes: 0 n"), std::string::npos) << Status();
  PressKey(*window, Qt::Key_A);
  // Off again: the header gives the play limits.
  EXPECT_EQ(Status().rfind("Red: 12   White: 12                           Limits: 8-ply   0.05s \n", 0), 0u)
      << Status();
}

TEST_F(Truth, ScreensOfTheTruthAtTwoSquareSizes) {
  const auto both = [&](const std::string& name) {
    for (const int size : {64, 128}) SaveScreen(name, size);
  };
  // The computer thinks (also while its table is re-sized).
  menu().times[9]->trigger();
  ClickCell(*window, CellOfBit(BitOfSquare(11)));
  ClickCell(*window, CellOfBit(BitOfSquare(15)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status().find("(searching...)") != std::string::npos; }, 20000));
  EXPECT_EQ(Turn(), "Computer is thinking\nThe computer plays White");
  both("thinking");
  menu().moveNow->trigger();
  ASSERT_TRUE(WaitUntilIdle(*window));
  // A step back says which move is shown.
  PressKey(*window, Qt::Key_Left);
  EXPECT_NE(Status().find("After 1. 11-15 (Red's move), 1 more recorded"), std::string::npos) << Status();
  both("step_back");
  // The book's reply says so.
  OnSearchThread([] {
    engine.book = std::make_unique<OpeningBook>();
    LoadBuiltinBook(*engine.book);
  });
  menu().newGame->trigger();
  ClickCell(*window, CellOfBit(BitOfSquare(11)));
  ClickCell(*window, CellOfBit(BitOfSquare(15)));
  ASSERT_TRUE(WaitUntilIdle(*window));
  EXPECT_NE(Status().find("\nBook move: "), std::string::npos) << Status();
  both("book_move");
  // The analysis of a book position, to the depth its first line gives.
  PressKey(*window, Qt::Key_A);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status().find("Depth: 1") != std::string::npos; }, 20000))
      << Status();
  both("analysis");
  PressKey(*window, Qt::Key_A);
  // Set-up says how it works.
  menu().positionEdit->trigger();
  EXPECT_EQ(Status(), kSetupText);
  both("setup");
}

TEST(QuietIcons, TheFileDialogsNameAFilesTypeWithoutReadingIt) {
  TempFolder folder;
  const auto notes = folder.path() / "notes";  // text, with no extension to say so
  std::ofstream(notes) << "[Event \"Club\"]\n1. 11-15 *\n";
  std::ofstream(folder.path() / "club.pdn") << "*";
  ASSERT_EQ(mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
  const QuietIconProvider quiet;
  const QFileIconProvider contents;
  // Qt's own provider reads the text to name it; the quiet one goes by the name.
  EXPECT_NE(contents.type(QFileInfo(QString::fromStdString(notes.string()))), "File");
  EXPECT_EQ(quiet.type(QFileInfo(QString::fromStdString(notes.string()))), "File");
  EXPECT_EQ(quiet.type(QFileInfo(QString::fromStdString((folder.path() / "club.pdn").string()))), "PDN File");
  EXPECT_EQ(quiet.type(QFileInfo(QString::fromStdString((folder.path() / "pipe").string()))), "Special file");
  EXPECT_EQ(quiet.type(QFileInfo(QString::fromStdString(folder.path().string()))), "Folder");
  // /proc/kmsg waits for the kernel's next message when read (as the superuser): named, not read.
  EXPECT_EQ(quiet.type(QFileInfo("/proc/kmsg")), "File");
}

}  // namespace
}  // namespace korvel
