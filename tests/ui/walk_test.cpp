#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <string>

#include "board/apply_move.h"
#include "board/squares.h"
#include "search/engine.h"
#include "truth_driver.h"
#include "ui/board/result_banner.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/status_text.h"
#include "ui/panels/turn_text.h"
#include "ui/window/window_texts.h"
#include "window_driver.h"

// One game walked through the window's states: new games with each computer side, a search,
// Retract, a hash change during a search, analysis, set-up, steps back and forth, the end. At
// every step the turn beside the board, the Computer menu's tick and the status line are checked
// against what the game and the computer are doing.
namespace korvel {
namespace {

using namespace korvel::testing;

int CellOfSquare(int square) { return CellOfBit(BitOfSquare(square)); }

class Walk : public Truth {
 protected:
  void TearDown() override {
    // The table as the other tests expect it.
    if (tableBefore > 0 && game().HashMegabytes() != tableBefore) {
      game().ResizeHash(tableBefore);
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return game().HashMegabytes() == tableBefore && !game().TableBusy(); }, 30000));
    }
    Truth::TearDown();
  }

  // What the computer does at a step.
  enum class Doing { kWaits, kThinks, kAnalyses };

  // Checks the step `what`: the turn, the ticked role, and the status line against the game.
  void Check(const std::string& what, const std::string& turn, QAction* role, Doing doing) {
    SCOPED_TRACE(what);
    if (doing != Doing::kWaits) {
      // A search under way shows its mark once its first report is in.
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return Status().find("(searching...)") != std::string::npos; }, 20000))
          << Status();
    }
    EXPECT_EQ(Turn(), turn);
    EXPECT_EQ(TickedRole(), role);
    EXPECT_EQ(game().Thinking(), doing == Doing::kThinks);
    EXPECT_EQ(game().Analysing(), doing == Doing::kAnalyses);
    EXPECT_EQ(game().Searching(), doing != Doing::kWaits);
    // The first line: the shown position's pieces, the mode's limits, the mark while searching;
    // in set-up how set-up works.
    const StatusLimits limits{game().Analysing(), game().SearchDepth(), game().TimeLimit()};
    const std::string first = game().SetupMode() ? std::string(kSetupText)
                                                 : StatusLine(Shown(*window), limits, doing != Doing::kWaits);
    EXPECT_EQ(Status().substr(0, first.size()), first) << Status();
    // A search's lines stand only while it speaks of the shown position.
    if (doing == Doing::kWaits && !searchedHere)
      EXPECT_EQ(Status().find("Eval: "), std::string::npos) << Status();
  }
  void PlaySquares(int from, int to) {
    ClickCell(*window, CellOfSquare(from));
    ClickCell(*window, CellOfSquare(to));
  }
  // A move of the shown position after which no capture is forced, by clicks.
  void PlayQuietMove() {
    for (const Move move : LegalMoves(Shown(*window))) {
      Board next = Shown(*window);
      ApplyMove(next, move);
      if (!CaptureIsForced(next)) return EnterMove(*window, move, false);
    }
    ADD_FAILURE() << "no quiet move";
  }
  // The turn of the shown position's side to move, as the board has it.
  std::string YourMove() const {
    const Board& shown = Shown(*window);
    return std::string("Your move\n") + (CaptureIsForced(shown)       ? "You must capture"
                                         : shown.sideToMove == kBlack ? "You play Red"
                                                                      : "You play White");
  }
  std::string TwoPlayers() const {
    const Board& shown = Shown(*window);
    const std::string side = shown.sideToMove == kBlack ? "Red" : "White";
    return side + " to move\n" + (CaptureIsForced(shown) ? side + " must capture" : "Two players");
  }

  int tableBefore = 0;
  bool searchedHere = false;  // the status may show the lines of a search of the shown position
};

TEST_F(Walk, TheTurnTheTicksAndTheStatusTellTheTruthAtEveryStep) {
  tableBefore = game().HashMegabytes();
  menu().times[9]->trigger();  // 30 s a move: every search runs until the walk moves on

  // New games with each computer side.
  menu().newGame->trigger();
  Check("a new game, the computer White", "Your move\nYou play Red", menu().playsWhite, Doing::kWaits);
  menu().playsRed->trigger();
  Check("Plays Red, its turn: it waits for GO or a new game",
        "Red to move\nThe computer's side: GO (G) lets it move", menu().playsRed, Doing::kWaits);
  menu().newGame->trigger();
  Check("a new game, the computer Red: it moves", "Computer is thinking\nThe computer plays Red",
        menu().playsRed, Doing::kThinks);
  menu().moveNow->trigger();
  ASSERT_TRUE(WaitUntilIdle(*window));
  searchedHere = true;  // its search's lines speak of the position its move led to
  Check("its move played", "Your move\nYou play White", menu().playsRed, Doing::kWaits);
  EXPECT_NE(Status().find("Move: "), std::string::npos) << Status();
  menu().computerOff->trigger();
  Check("Off", "White to move\nTwo players", menu().computerOff, Doing::kWaits);
  searchedHere = false;
  menu().newGame->trigger();
  Check("a new game with two players", "Red to move\nTwo players", menu().computerOff, Doing::kWaits);

  // A search, a hash change during it, Retract.
  menu().playsWhite->trigger();
  PlaySquares(11, 15);
  Check("the computer thinks about White's reply", "Computer is thinking\nThe computer plays White",
        menu().playsWhite, Doing::kThinks);
  const int smaller = menu().hashSizes[0]->data().toInt();
  menu().hashSizes[0]->trigger();
  EXPECT_EQ(Turn(), "Computer is thinking\nThe computer plays White") << "while the table is re-sized";
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !game().TableBusy() && game().HashMegabytes() == smaller; }, 30000));
  EXPECT_TRUE(menu().hashSizes[0]->isChecked());
  Check("the search started again after the hash change", "Computer is thinking\nThe computer plays White",
        menu().playsWhite, Doing::kThinks);
  window->panel()->Button(kRetractButton)->click();
  Check("Retract while it thinks: the player's move is taken back", "Your move\nYou play Red",
        menu().playsWhite, Doing::kWaits);
  EXPECT_EQ(Record(*window).currentPly, 0);
  EXPECT_NE(Status().find("The start of the game (1 move recorded)"), std::string::npos) << Status();

  // Analysis, then off again.
  PressKey(*window, Qt::Key_A);
  Check("analysis", "Red to move\nThe computer analyses", menu().analyze, Doing::kAnalyses);
  EXPECT_NE(Status().find("Analyzing (to 64-ply)"), std::string::npos) << Status();
  PressKey(*window, Qt::Key_A);
  searchedHere = true;  // the analysis's lines speak of the shown position
  Check("analysis off", "Red to move\nTwo players", menu().computerOff, Doing::kWaits);
  searchedHere = false;

  // Stepping back and forth through a game of two players.
  for (int i = 0; i < 4; ++i) PlayQuietMove();
  ASSERT_EQ(Record(*window).currentPly, 4);
  Check("four moves played", TwoPlayers(), menu().computerOff, Doing::kWaits);
  PressKey(*window, Qt::Key_Left);
  Check("a step back", TwoPlayers(), menu().computerOff, Doing::kWaits);
  EXPECT_EQ(Shown(*window).sideToMove, kWhite);
  EXPECT_NE(Status().find("(Red's move), 1 more recorded\n"), std::string::npos) << Status();
  PressKey(*window, Qt::Key_Home);
  Check("the start", TwoPlayers(), menu().computerOff, Doing::kWaits);
  EXPECT_NE(Status().find("The start of the game (4 moves recorded)"), std::string::npos) << Status();
  PressKey(*window, Qt::Key_End);
  Check("the end of the moves", TwoPlayers(), menu().computerOff, Doing::kWaits);
  EXPECT_EQ(Record(*window).currentPly, 4);
  window->panel()->Button(kPreviousMoveButton)->click();
  window->panel()->Button(kNextMoveButton)->click();
  Check("back and forth by the panel", TwoPlayers(), menu().computerOff, Doing::kWaits);

  // Set-up, then Done, then set-up again and GO: the computer plays the side to move.
  menu().positionEdit->trigger();
  Check("set-up", "Setting up a position\nDone keeps your side; GO: the computer moves", menu().computerOff,
        Doing::kWaits);
  // A click on a red man crowns it (the piece counts stay possible).
  int man = 1;
  while (man < 32 && PieceCodeAt(Shown(*window), BitOfSquare(man)) != kBlackMan) ++man;
  ClickCell(*window, CellOfSquare(man));
  EXPECT_EQ(PieceCodeAt(Shown(*window), BitOfSquare(man)), kBlackKing);
  Check("a piece placed in set-up", "Setting up a position\nDone keeps your side; GO: the computer moves",
        menu().computerOff, Doing::kWaits);
  // Done ends set-up with the sides as they were (two players here), then set-up again.
  window->panel()->findChild<QPushButton*>("SetupDoneButton")->click();
  Check("Done ends set-up, the sides kept", TwoPlayers(), menu().computerOff, Doing::kWaits);
  menu().positionEdit->trigger();
  window->panel()->Button(kGoButton)->click();
  Check("GO ends set-up: the computer plays the side to move", "Computer is thinking\nThe computer plays Red",
        menu().playsRed, Doing::kThinks);
  menu().moveNow->trigger();
  ASSERT_TRUE(WaitUntilIdle(*window));
  searchedHere = true;
  Check("its move played", YourMove(), menu().playsRed, Doing::kWaits);
  EXPECT_EQ(Shown(*window).sideToMove, kWhite);
  searchedHere = false;

  // Done against the computer: the player's side to move, the computer waits its turn; its own
  // side to move, it moves at once.
  QPushButton* done = window->panel()->findChild<QPushButton*>("SetupDoneButton");
  ASSERT_NE(done, nullptr);
  menu().positionEdit->trigger();
  done->click();
  Check("Done with the player to move", YourMove(), menu().playsRed, Doing::kWaits);
  menu().positionEdit->trigger();
  window->SetSetupSideToMove(kBlack);
  done->click();
  Check("Done with the computer's side to move", "Computer is thinking\nThe computer plays Red",
        menu().playsRed, Doing::kThinks);
  menu().moveNow->trigger();
  ASSERT_TRUE(WaitUntilIdle(*window));

  // The end: White, the computer's side, takes Red's last man.
  menu().playsWhite->trigger();
  QApplication::clipboard()->setText("W:W18:B15.");
  window->PastePosition();
  Check("a pasted position, the computer's side to move: it waits",
        "White to move\nThe computer's side: GO (G) lets it move", menu().playsWhite, Doing::kWaits);
  window->panel()->Button(kGoButton)->click();
  ASSERT_TRUE(WaitUntilIdle(*window));
  Check("the end", "White wins\nRed has no move left", menu().playsWhite, Doing::kWaits);
  EXPECT_EQ(Status().substr(Status().find('\n') + 1), "White Wins\n");
  EXPECT_EQ(window->view()->BannerState(), kWhite);
  PressKey(*window, Qt::Key_Left);
  Check("a step back from the end", "White to move\nThe computer's side: GO (G) lets it move",
        menu().playsWhite, Doing::kWaits);
  EXPECT_EQ(window->view()->BannerState(), kNoBanner);
}

}  // namespace
}  // namespace korvel
