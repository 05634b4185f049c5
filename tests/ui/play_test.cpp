#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTest>
#include <functional>
#include <map>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/game_end.h"
#include "board/squares.h"
#include "game_records/transcript.h"
#include "search/engine.h"
#include "support/process.h"
#include "ui/board/result_banner.h"
#include "ui/panels/bottom_panel.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

int CellOfSquare(int square) { return CellOfBit(BitOfSquare(square)); }

class Play : public QuickGameWindow {
 protected:
  std::string Status() const { return window->panel()->StatusText().toStdString(); }
  std::string Fen() const { return WriteFen(Shown(*window)); }
  void TwoPlayers() { window->menu()->actions().computerOff->trigger(); }
  // Sets a position through the clipboard, the way a user would.
  void PastePositionText(const std::string& fen) {
    QApplication::clipboard()->setText(QString::fromStdString(fen));
    window->menu()->actions().pastePosition->trigger();
    Board expected{};
    ASSERT_TRUE(ReadFen(fen, expected));
    ASSERT_EQ(Fen(), WriteFen(expected));
    TwoPlayers();  // a new game gives the computer White again
  }
};

TEST_F(Play, ClicksEnterAMoveAndTheCounterFollows) {
  TwoPlayers();
  ClickCell(*window, CellOfSquare(11));
  EXPECT_EQ(window->view()->selectedSquare, CellOfSquare(11));
  ClickCell(*window, CellOfSquare(15));
  EXPECT_EQ(Shown(*window).sideToMove, kWhite);
  EXPECT_EQ(PieceCodeAt(Shown(*window), BitOfSquare(15)), kBlackMan);
  EXPECT_EQ(window->view()->selectedSquare, kNoCell);
  EXPECT_EQ(window->panel()->Control(kMoveCounter)->property("text").toString(), "Move 1 of 1");
  // A piece that cannot move because another must jump is marked and not selected.
  ClickCell(*window, CellOfSquare(22));
  ClickCell(*window, CellOfSquare(18));  // White offers a piece: Red must take it
  ClickCell(*window, CellOfSquare(10));
  EXPECT_EQ(window->view()->selectedSquare, kNoCell);
  EXPECT_EQ(window->view()->hintSquare, CellOfSquare(10));
  ClickCell(*window, CellOfSquare(15));
  EXPECT_EQ(window->view()->selectedSquare, CellOfSquare(15));
  EXPECT_EQ(window->view()->hintSquare, kNoCell);
}

// Red to move on 1 with a double jump 1x10x19 over 6 and 15.
constexpr const char* kDoubleJump = "B:W6,15,32:B1.";

TEST_F(Play, DoubleJumpBySingleClicksAndByOneDrag) {
  TwoPlayers();
  for (const bool byDrag : {false, true}) {
    PastePositionText(kDoubleJump);
    if (byDrag) {
      DragCells(*window, CellOfSquare(1), {CellOfSquare(10), CellOfSquare(19)});
    } else {
      ClickCell(*window, CellOfSquare(1));
      ClickCell(*window, CellOfSquare(10));
      // Half-way the piece stands on 10, the first captured man is gone, Red still to move.
      EXPECT_EQ(window->controller().RouteInProgress(), true);
      EXPECT_EQ(window->view()->selectedSquare, CellOfSquare(10));
      EXPECT_EQ(PieceCodeAt(Shown(*window), BitOfSquare(6)), kEmptyCode);
      EXPECT_EQ(Shown(*window).sideToMove, kBlack);
      ClickCell(*window, CellOfSquare(32));  // another piece: the jump must be finished
      ClickCell(*window, CellOfSquare(19));
    }
    EXPECT_EQ(Fen(), "W:W32:B19.") << byDrag;
    // The record holds the whole double jump as one move.
    EXPECT_EQ(MoveJumps(Record(*window).moves[0]), 2) << byDrag;
    EXPECT_EQ(FinalSquare(Record(*window).moves[0]), BitOfSquare(19)) << byDrag;
    EXPECT_EQ(Record(*window).moves[1], kNoMove);
  }
}

TEST_F(Play, ADropThatTwoJumpRoutesReachAsksForTheRoute) {
  TwoPlayers();
  // Red's man on 10 takes 14 and 22 by 17, or 15 and 23 by 19, landing on 26 either way.
  PastePositionText("B:W14,15,22,23,32:B10.");
  const std::vector<Move> moves = LegalMoves(Shown(*window));
  ASSERT_EQ(moves.size(), 2u);
  ASSERT_EQ(FinalSquare(moves[0]), FinalSquare(moves[1]));
  const int end = CellOfBit(FinalSquare(moves[0]));
  DragCells(*window, CellOfSquare(10), {end});
  EXPECT_EQ(Status(),
            "More than one jump path ends on that square :\ndrag the piece over each square it lands on.");
  EXPECT_EQ(Shown(*window).sideToMove, kBlack);  // nothing was played
  EXPECT_EQ(Record(*window).currentPly, 0);
  // Over the middle square the route is plain.
  DragCells(*window, CellOfSquare(10), {CellOfBit(MoveTo(moves[1])), end});
  EXPECT_EQ(Shown(*window).sideToMove, kWhite);
  EXPECT_EQ(Shown(*window).pieceCount[kWhite], 3);
}

TEST_F(Play, ADragShorterThanTheDragDistanceIsAClick) {
  TwoPlayers();
  const QPoint at = CentreOf(*window, CellOfSquare(11));
  const int small = std::max(1, QApplication::startDragDistance() - 1);
  SendMouse(window->view(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  SendMouse(window->view(), QEvent::MouseMove, at + QPoint(small, 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_FALSE(window->view()->dragging);
  SendMouse(window->view(), QEvent::MouseButtonRelease, at + QPoint(small, 0), Qt::LeftButton,
            Qt::NoButton);
  EXPECT_EQ(window->view()->selectedSquare, CellOfSquare(11));  // selected, nothing moved
  ClickCell(*window, CellOfSquare(16));
  EXPECT_EQ(PieceCodeAt(Shown(*window), BitOfSquare(16)), kBlackMan);
}

TEST_F(Play, SetUpModePlacesAndRemovesPiecesThenGoLetsTheComputerMove) {
  window->menu()->actions().positionEdit->trigger();
  EXPECT_TRUE(window->controller().SetupMode());
  EXPECT_EQ(Status().rfind("BOARD SETUP MODE.", 0), 0u);
  // Clear the board: shift+click on every piece.
  for (int square = 1; square <= 32; ++square)
    if (PieceCodeAt(Shown(*window), BitOfSquare(square)) != kEmptyCode)
      ClickCell(*window, CellOfSquare(square), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(Shown(*window).pieces[0] | Shown(*window).pieces[1], 0u);
  struct Step {
    int square;
    Qt::MouseButton button;
    int code;
  };
  // Left places Red, right places White: man, then king, then gone; a piece of the other colour
  // is replaced.
  const Step steps[] = {
      {14, Qt::LeftButton, kBlackMan},   {14, Qt::LeftButton, kBlackKing}, {14, Qt::LeftButton, kEmptyCode},
      {14, Qt::RightButton, kWhiteMan},  {14, Qt::LeftButton, kBlackMan},  {23, Qt::RightButton, kWhiteMan},
      {23, Qt::RightButton, kWhiteKing}, {5, Qt::RightButton, kWhiteKing},  // White's second row
      {28, Qt::LeftButton, kBlackKing},  {30, Qt::RightButton, kWhiteMan}};
  for (const Step& step : steps) {
    ClickCell(*window, CellOfSquare(step.square), step.button);
    EXPECT_EQ(PieceCodeAt(Shown(*window), BitOfSquare(step.square)), step.code) << step.square;
  }
  // Alt+click on a White piece gives White the move.
  ClickCell(*window, CellOfSquare(23), Qt::LeftButton, Qt::AltModifier);
  EXPECT_EQ(Shown(*window).sideToMove, kWhite);
  EXPECT_EQ(PieceCodeAt(Shown(*window), BitOfSquare(23)), kWhiteKing);
  const std::string position = Fen();
  window->panel()->Button(kGoButton)->click();
  EXPECT_FALSE(window->controller().SetupMode());
  EXPECT_EQ(WriteFen(Record(*window).startPosition), position);  // the set-up position starts the game
  ASSERT_TRUE(WaitUntilIdle(*window));
  QApplication::processEvents();
  EXPECT_EQ(Shown(*window).sideToMove, kBlack) << "the computer moved for White from " << position;
  EXPECT_EQ(Record(*window).currentPly, 1);
}

TEST_F(Play, AnalysisShowsItsArrowAndRestartsOnANewPositionAndThreadCount) {
  TwoPlayers();
  PressKey(*window, Qt::Key_A);
  EXPECT_TRUE(window->controller().Analysing());
  EXPECT_TRUE(window->menu()->actions().analyze->isChecked());
  EXPECT_FALSE(window->menu()->actions().computerOff->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->controller().AnalysisMove() != kNoMove; }, 10000));
  EXPECT_TRUE(window->controller().Searching());
  // The arrow is on the board: the frame differs from one without it at the move's landing cell.
  const Move shown = window->controller().AnalysisMove();
  const int landing = CellOfBit(MoveTo(shown));
  const QImage with = window->view()->ComposeCurrentFrame();
  const PixelPoint corner = CellCorner(window->view()->geometry, landing);
  const QRgb mark =
      with.pixel(corner.x + window->view()->geometry.squareSize / 2, corner.y + window->view()->geometry.squareSize / 2);
  EXPECT_GT(qGreen(mark), qRed(mark));
  // A move entered during the analysis: it stops, the move is made, it starts on the new position.
  const Move first = LegalMoves(Shown(*window))[0];
  EnterMove(*window, first, false);
  EXPECT_EQ(Record(*window).currentPly, 1);
  EXPECT_TRUE(window->controller().Searching());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->controller().AnalysisMove() != kNoMove; }, 10000));
  EXPECT_EQ(PieceCodeAt(Shown(*window), MoveFrom(window->controller().AnalysisMove())), kWhiteMan);
  // More threads: the analysis starts again with them.
  const std::uint64_t before = window->controller().CurrentSearchId();
  int reportedThreads = 0;
  const QMetaObject::Connection reports = QObject::connect(
      &window->controller(), &GameController::Reported, [&](const SearchReport& report) {
        if (report.id == window->controller().CurrentSearchId()) reportedThreads = report.threads;
      });
  window->menu()->actions().threads[1]->trigger();
  EXPECT_EQ(window->controller().Threads(), 2);
  EXPECT_TRUE(window->controller().Searching());
  EXPECT_NE(window->controller().CurrentSearchId(), before);
  EXPECT_EQ(window->menu()->actions().threads[1]->isChecked(), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return reportedThreads == 2; }, 10000));
  QObject::disconnect(reports);
  PressKey(*window, Qt::Key_A);
  EXPECT_FALSE(window->controller().Analysing());
  EXPECT_FALSE(window->controller().Searching());
  EXPECT_TRUE(window->menu()->actions().computerOff->isChecked());
}

TEST_F(Play, NewGameWhileTheComputerThinksDropsItsMoveAtOnce) {
  window->menu()->actions().times[9]->trigger();  // 30 s a move
  window->menu()->actions().playsRed->trigger();
  window->panel()->Button(kGoButton)->click();  // the computer plays Red's first move
  EXPECT_TRUE(window->controller().Thinking());
  // New Game stays available while it thinks, and acts at once.
  EXPECT_TRUE(window->menu()->actions().newGame->isEnabled());
  EXPECT_TRUE(window->menu()->actions().moveNow->isEnabled());
  const std::uint64_t stopped = window->controller().CurrentSearchId();
  window->menu()->actions().newGame->trigger();
  EXPECT_EQ(Record(*window).currentPly, 0);
  // The computer still plays Red, which is to move in the new game: it thinks again, afresh.
  EXPECT_TRUE(window->controller().Thinking());
  EXPECT_NE(window->controller().CurrentSearchId(), stopped);
  EXPECT_TRUE(window->menu()->actions().moveNow->isEnabled());
  // The stopped search still answers; its move belongs to the game left behind and is dropped
  // (the new search takes its 30 s).
  QTest::qWait(300);
  EXPECT_EQ(Record(*window).currentPly, 0);
  EXPECT_EQ(Fen(), kStartPositionFen);
}

TEST_F(Play, MoveNowMakesTheComputerPlayAtOnce) {
  window->menu()->actions().times[9]->trigger();  // 30 s
  window->menu()->actions().playsRed->trigger();
  window->panel()->Button(kGoButton)->click();
  ASSERT_TRUE(window->controller().Thinking());
  EXPECT_TRUE(window->menu()->actions().moveNow->isEnabled());
  PressKey(*window, Qt::Key_M);
  ASSERT_TRUE(WaitUntilIdle(*window, 10000));
  EXPECT_EQ(Record(*window).currentPly, 1);
  EXPECT_FALSE(window->menu()->actions().moveNow->isEnabled());
}

TEST_F(Play, RetractWhileTheComputerThinksTakesBackThePlayersMove) {
  window->menu()->actions().times[9]->trigger();  // 30 s: it is still thinking when Retract comes
  TwoPlayers();
  // Two moves of the player and the computer, then the player's third move.
  for (int i = 0; i < 2; ++i) EnterMove(*window, LegalMoves(Shown(*window))[0], false);
  const Board playersTurn = Shown(*window);
  ASSERT_EQ(playersTurn.sideToMove, kBlack);
  window->menu()->actions().playsWhite->trigger();
  EnterMove(*window, LegalMoves(Shown(*window))[0], false);
  ASSERT_TRUE(window->controller().Thinking());
  ASSERT_EQ(Record(*window).currentPly, 3);
  window->panel()->Button(kRetractButton)->click();
  EXPECT_FALSE(window->controller().Thinking());
  EXPECT_EQ(Record(*window).currentPly, 2);
  EXPECT_EQ(Shown(*window), playersTurn);
  EXPECT_EQ(Shown(*window).sideToMove, kBlack);  // the player's turn again
  // The stopped search's answer comes and is dropped: nothing is played for White.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->controller().Searching(); }, 5000));
  QTest::qWait(300);
  EXPECT_EQ(Record(*window).currentPly, 2);
  // Without a search running Retract takes back a move of each side.
  window->panel()->Button(kRetractButton)->click();
  EXPECT_EQ(Record(*window).currentPly, 0);
}

TEST_F(Play, GoAndGMarkTheSideTheComputerNowPlays) {
  struct Case {
    const char* name;
    bool byKey;
    int sideToMove;
    QAction* MenuActions::*marked;
  };
  const Case cases[] = {
      {"GO with Red to move", false, kBlack, &MenuActions::playsRed},
      {"G with White to move", true, kWhite, &MenuActions::playsWhite},
  };
  for (const Case& c : cases) {
    window->menu()->actions().newGame->trigger();
    TwoPlayers();
    if (c.sideToMove == kWhite) EnterMove(*window, LegalMoves(Shown(*window))[0], false);
    ASSERT_TRUE(window->menu()->actions().computerOff->isChecked()) << c.name;
    if (c.byKey)
      PressKey(*window, Qt::Key_G);
    else
      window->panel()->Button(kGoButton)->click();
    EXPECT_TRUE(window->controller().Thinking()) << c.name;
    EXPECT_EQ(window->controller().ComputerSide(), c.sideToMove) << c.name;
    EXPECT_TRUE((window->menu()->actions().*c.marked)->isChecked()) << c.name;
    EXPECT_FALSE(window->menu()->actions().computerOff->isChecked()) << c.name;
    ASSERT_TRUE(WaitUntilIdle(*window)) << c.name;
    EXPECT_NE(Shown(*window).sideToMove, c.sideToMove) << c.name << ": the computer moved";
  }
}

TEST_F(Play, ModifierKeysDoNotTriggerTheBareKeyCommands) {
  TwoPlayers();
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  // (Ctrl+H and Ctrl+S are the Hint and Save shortcuts of the Game menu, tested with it.)
  const Case cases[] = {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_H, Qt::AltModifier},
                        {Qt::Key_S, Qt::AltModifier},     {Qt::Key_G, Qt::AltModifier},
                        {Qt::Key_M, Qt::ControlModifier}, {Qt::Key_E, Qt::ControlModifier},
                        {Qt::Key_T, Qt::ControlModifier}};
  window->panel()->SetStatusText("unchanged");
  for (const Case& c : cases) {
    PressKey(*window, c.key, c.modifiers);
    EXPECT_FALSE(window->controller().Analysing()) << c.key;
    EXPECT_FALSE(window->controller().Searching()) << c.key;
    EXPECT_EQ(Status(), "unchanged") << c.key;
  }
  // The bare keys still act.
  PressKey(*window, Qt::Key_H);
  EXPECT_EQ(Status(), "Hash Cleared");
}

// A report or answer that carries the id of a search the window no longer waits for is dropped;
// one of the current search is taken.
TEST_F(Play, AStaleReportOrAnswerIsDropped) {
  window->menu()->actions().times[9]->trigger();
  TwoPlayers();
  GameController& game = window->controller();
  window->menu()->actions().playsRed->trigger();
  window->panel()->Button(kGoButton)->click();
  ASSERT_TRUE(game.Thinking());
  const std::uint64_t current = game.CurrentSearchId();
  const Move legal = LegalMoves(Shown(*window))[0];
  SearchReport stale;
  stale.id = current - 1;
  stale.depth = 99;
  stale.move = legal;
  window->panel()->SetStatusText("unchanged");
  game.TakeReport(stale);
  EXPECT_EQ(Status(), "unchanged");
  SearchAnswer staleAnswer;
  staleAnswer.id = current - 1;
  staleAnswer.move = legal;
  game.TakeAnswer(staleAnswer);
  EXPECT_EQ(Record(*window).currentPly, 0);
  EXPECT_TRUE(game.Thinking());
  // The current search's report is shown.
  SearchReport fresh = stale;
  fresh.id = current;
  game.TakeReport(fresh);
  EXPECT_NE(Status().find("Depth: 99/"), std::string::npos) << Status();
  game.StopSearch();
  // Once stopped, even the current id is no longer wanted.
  SearchAnswer late;
  late.id = current;
  late.move = legal;
  game.TakeAnswer(late);
  EXPECT_EQ(Record(*window).currentPly, 0);
}

TEST_F(Play, ATripleJumpByClicksSurvivesSteppingInTheMiddle) {
  TwoPlayers();
  // Red's man on 1 takes 6, 15 and 24: 1x10x19x28; White has a man on 32 besides.
  const char* triple = "B:W6,15,24,32:B1.";
  PastePositionText(triple);
  ASSERT_EQ(LegalMoves(Shown(*window)).size(), 1u);
  ClickCell(*window, CellOfSquare(1));
  ClickCell(*window, CellOfSquare(10));
  ClickCell(*window, CellOfSquare(19));
  EXPECT_TRUE(window->controller().RouteInProgress());
  EXPECT_EQ(PieceCodeAt(Shown(*window), BitOfSquare(15)), kEmptyCode);
  EXPECT_EQ(Record(*window).moves[0], kNoMove);  // nothing is recorded before the move is whole
  // Stepping back and forth in the middle leaves the route and shows the recorded position.
  PressKey(*window, Qt::Key_Left);
  EXPECT_FALSE(window->controller().RouteInProgress());
  EXPECT_EQ(Fen(), triple);
  PressKey(*window, Qt::Key_Right);
  EXPECT_EQ(Fen(), triple);
  EXPECT_EQ(Record(*window).currentPly, 0);
  // The cut-short capture cannot be finished from where it stood; the whole jump still can.
  ClickCell(*window, CellOfSquare(28));
  EXPECT_EQ(Fen(), triple);
  ClickCell(*window, CellOfSquare(1));
  for (const int square : {10, 19, 28}) ClickCell(*window, CellOfSquare(square));
  EXPECT_EQ(Fen(), "W:W32:B28.");
  EXPECT_EQ(MoveJumps(Record(*window).moves[0]), 3);
  EXPECT_EQ(Record(*window).currentPly, 1);
}

// `plies` quiet moves from `board` (kings only) after which no capture is possible and no
// position has stood three times; empty when there are none.
std::vector<Move> QuietWalk(const Board& board, int plies) {
  std::vector<Move> walk;
  std::map<std::uint64_t, int> seen{{board.hashKey, 1}};
  const std::function<bool(const Board&)> extend = [&](const Board& from) {
    if (static_cast<int>(walk.size()) == plies) return true;
    for (const Move move : LegalMoves(from)) {
      Board next = from;
      ApplyMove(next, move);
      const std::vector<Move> replies = LegalMoves(next);
      if (IsCapture(move) || replies.empty() || IsCapture(replies[0]) || seen[next.hashKey] >= 2) continue;
      ++seen[next.hashKey];
      walk.push_back(move);
      if (extend(next)) return true;
      walk.pop_back();
      --seen[next.hashKey];
    }
    return false;
  };
  return extend(board) ? walk : std::vector<Move>{};
}

// Positions that draw by the rules: the banner says so and the status names the rule.
TEST_F(Play, DrawsByRepetitionAndByEightyQuietPliesAreDeclared) {
  TwoPlayers();
  // Two kings on an empty board walk back and forth: the start position stands a third time
  // after eight plies.
  PastePositionText("W:WK10:BK23.");
  const int route[][2] = {{10, 14}, {23, 19}, {14, 10}, {19, 23}};
  int plies = 0;
  for (int round = 0; round < 2; ++round)
    for (const auto& step : route) {
      ASSERT_FALSE(window->controller().End().Over()) << plies;
      ClickCell(*window, CellOfSquare(step[0]));
      ClickCell(*window, CellOfSquare(step[1]));
      ASSERT_EQ(Record(*window).currentPly, ++plies);
    }
  EXPECT_EQ(window->controller().End().reason, GameEndReason::kRepetition);
  EXPECT_EQ(window->view()->BannerState(), kDrawBanner);
  EXPECT_NE(Status().find("Draw : the same position for the third time"), std::string::npos) << Status();
  // The draw is in the game's transcript.
  window->menu()->actions().copyTranscript->trigger();
  EXPECT_NE(QApplication::clipboard()->text().toStdString().find("1/2-1/2"), std::string::npos);

  // Two kings that walk 80 plies without a capture and without any position standing a third
  // time: found by a search over their moves first, then entered by clicks.
  window->menu()->actions().newGame->trigger();
  TwoPlayers();
  PastePositionText("W:WK29:BK4.");
  const std::vector<Move> walk = QuietWalk(Shown(*window), 80);
  ASSERT_EQ(walk.size(), 80u);
  int quiet = 0;
  for (const Move move : walk) {
    ASSERT_FALSE(window->controller().End().Over()) << quiet;
    EnterMove(*window, move, false);
    ASSERT_EQ(Record(*window).currentPly, ++quiet);
  }
  EXPECT_EQ(quiet, 80);
  EXPECT_EQ(window->controller().End().reason, GameEndReason::kQuietPlies);
  EXPECT_EQ(window->view()->BannerState(), kDrawBanner);
  EXPECT_NE(Status().find("Draw : 40 moves each without a capture or a man move"), std::string::npos)
      << Status();
}

// Plays whole games against the computer at 0.05 s a move, the person always choosing the
// first legal move, by clicks in one game and by drags in the other, to the banner.
TEST_F(Play, WholeGamesAgainstTheComputerEndWithTheBanner) {
  for (const bool byDrag : {false, true}) {
    window->menu()->actions().newGame->trigger();
    (byDrag ? window->menu()->actions().animationQuarter : window->menu()->actions().animationOff)->trigger();
    bool ended = false;
    for (int ply = 0; ply < 600 && !ended; ++ply) {
      ASSERT_TRUE(WaitUntilIdle(*window));
      if (window->controller().End().Over()) {
        ended = true;
        break;
      }
      if (Shown(*window).sideToMove != kBlack) {
        // The computer's turn: it was ordered when the person moved.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Shown(*window).sideToMove == kBlack || window->controller().End().Over(); }, 20000));
        continue;
      }
      const int before = Record(*window).currentPly;
      if (before == 20 && !byDrag) {
        // The picture of a game in progress that the README shows.
        QDir().mkpath(KORVEL_ARTEFACTS);
        window->grab().save(KORVEL_ARTEFACTS "/playing.png");
      }
      EnterMove(*window, LegalMoves(Shown(*window))[0], byDrag);
      ASSERT_EQ(Record(*window).currentPly, before + 1) << "the move was not taken, " << byDrag;
    }
    ASSERT_TRUE(ended) << "no end within 600 plies";
    const GameEnd end = window->controller().End();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->view()->BannerState() != kNoBanner; }, 2000));
    const int banner = end.result == GameResult::kDraw ? kDrawBanner : end.result == GameResult::kWhiteWins ? 1 : 0;
    EXPECT_EQ(window->view()->BannerState(), banner);
    const char* said = end.result == GameResult::kDraw ? "Draw" : end.result == GameResult::kWhiteWins ? "White Wins" : "Red Wins";
    EXPECT_NE(Status().find(said), std::string::npos) << Status();
    // The banner's band over the middle of the board.
    const int a = 8 * window->view()->geometry.squareSize;
    const QRgb band = window->view()->ComposeCurrentFrame().pixel(a / 8 + 3, a / 2);
    EXPECT_LT(qRed(band), 90);
  }
}

}  // namespace
}  // namespace korvel
