#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTest>

#include "board/fen.h"
#include "board/squares.h"
#include "game_records/transcript.h"
#include "search/engine.h"
#include "support/process.h"
#include "ui/bottom_panel.h"
#include "ui/check_menu.h"
#include "ui/checkers_window.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

int CellOfSquare(int square) { return CellOfBit(BitOfSquare(square)); }

class Play : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<CheckersWindow>(engine);
    ASSERT_TRUE(window->Create());
    testing::StartWithoutBook();
    window->OnCommand(kAnimationOffCommand);
    window->OnCommand(kFirstDepthCommand + 12);  // full depth: the time decides
    window->OnCommand(kFirstTimeCommand);        // 0.05 s a move
    QApplication::processEvents();
  }
  void TearDown() override {
    window->StopThinking();
    window.reset();
    RestoreEngineSettings();
  }
  std::string Status() const { return window->panel()->StatusText().toStdString(); }
  std::string Fen() const { return WriteFen(engine.board); }
  void TwoPlayers() { window->OnCommand(kComputerOffCommand); }
  // Sets a position through the clipboard, the way a user would.
  void PastePositionText(const std::string& fen) {
    QApplication::clipboard()->setText(QString::fromStdString(fen));
    window->OnCommand(kPastePositionCommand);
    Board expected{};
    ASSERT_TRUE(ReadFen(fen, expected));
    ASSERT_EQ(Fen(), WriteFen(expected));
    TwoPlayers();  // a new game gives the computer White again
  }
  std::unique_ptr<CheckersWindow> window;
};

TEST_F(Play, ClicksEnterAMoveAndTheCounterFollows) {
  TwoPlayers();
  ClickCell(*window, CellOfSquare(11));
  EXPECT_EQ(window->selectedSquare, CellOfSquare(11));
  ClickCell(*window, CellOfSquare(15));
  EXPECT_EQ(engine.board.sideToMove, kWhite);
  EXPECT_EQ(PieceCodeAt(engine.board, BitOfSquare(15)), kBlackMan);
  EXPECT_EQ(window->selectedSquare, kNoCell);
  EXPECT_EQ(window->panel()->Control(kMoveCounter)->property("text").toString(), "Move 1 of 1");
  // A piece that cannot move because another must jump is marked and not selected.
  ClickCell(*window, CellOfSquare(22));
  ClickCell(*window, CellOfSquare(18));  // White offers a piece: Red must take it
  ClickCell(*window, CellOfSquare(10));
  EXPECT_EQ(window->selectedSquare, kNoCell);
  EXPECT_EQ(window->hintSquare, CellOfSquare(10));
  ClickCell(*window, CellOfSquare(15));
  EXPECT_EQ(window->selectedSquare, CellOfSquare(15));
  EXPECT_EQ(window->hintSquare, kNoCell);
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
      EXPECT_EQ(window->partialJumps, 1);
      EXPECT_EQ(window->selectedSquare, CellOfSquare(10));
      EXPECT_EQ(PieceCodeAt(engine.board, BitOfSquare(6)), kEmptyCode);
      EXPECT_EQ(engine.board.sideToMove, kBlack);
      ClickCell(*window, CellOfSquare(32));  // another piece: the jump must be finished
      ClickCell(*window, CellOfSquare(19));
    }
    EXPECT_EQ(Fen(), "W:W32:B19.") << byDrag;
    // The record holds the whole double jump as one move.
    EXPECT_EQ(MoveJumps(engine.game.moves[0]), 2) << byDrag;
    EXPECT_EQ(FinalSquare(engine.game.moves[0]), BitOfSquare(19)) << byDrag;
    EXPECT_EQ(engine.game.moves[1], kNoMove);
  }
}

TEST_F(Play, ADropThatTwoJumpRoutesReachAsksForTheRoute) {
  TwoPlayers();
  // Red's man on 10 takes 14 and 22 by 17, or 15 and 23 by 19, landing on 26 either way.
  PastePositionText("B:W14,15,22,23,32:B10.");
  const std::vector<Move> moves = LegalMoves(engine.board);
  ASSERT_EQ(moves.size(), 2u);
  ASSERT_EQ(FinalSquare(moves[0]), FinalSquare(moves[1]));
  const int end = CellOfBit(FinalSquare(moves[0]));
  DragCells(*window, CellOfSquare(10), {end});
  EXPECT_EQ(Status(),
            "More than one jump path ends on that square :\ndrag the piece over each square it lands on.");
  EXPECT_EQ(engine.board.sideToMove, kBlack);  // nothing was played
  EXPECT_EQ(engine.game.currentPly, 0);
  // Over the middle square the route is plain.
  DragCells(*window, CellOfSquare(10), {CellOfBit(MoveTo(moves[1])), end});
  EXPECT_EQ(engine.board.sideToMove, kWhite);
  EXPECT_EQ(engine.board.pieceCount[kWhite], 3);
}

TEST_F(Play, ADragShorterThanTheDragDistanceIsAClick) {
  TwoPlayers();
  const QPoint at = CentreOf(*window, CellOfSquare(11));
  const int small = std::max(1, QApplication::startDragDistance() - 1);
  SendMouse(window->client(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  SendMouse(window->client(), QEvent::MouseMove, at + QPoint(small, 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_FALSE(window->dragging);
  SendMouse(window->client(), QEvent::MouseButtonRelease, at + QPoint(small, 0), Qt::LeftButton,
            Qt::NoButton);
  EXPECT_EQ(window->selectedSquare, CellOfSquare(11));  // selected, nothing moved
  ClickCell(*window, CellOfSquare(16));
  EXPECT_EQ(PieceCodeAt(engine.board, BitOfSquare(16)), kBlackMan);
}

TEST_F(Play, SetUpModePlacesAndRemovesPiecesThenGoLetsTheComputerMove) {
  window->OnCommand(kPositionEditCommand);
  EXPECT_TRUE(window->setupMode);
  EXPECT_EQ(Status().rfind("BOARD SETUP MODE.", 0), 0u);
  // Clear the board: shift+click on every piece.
  for (int square = 1; square <= 32; ++square)
    if (PieceCodeAt(engine.board, BitOfSquare(square)) != kEmptyCode)
      ClickCell(*window, CellOfSquare(square), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(engine.board.pieces[0] | engine.board.pieces[1], 0u);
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
    EXPECT_EQ(PieceCodeAt(engine.board, BitOfSquare(step.square)), step.code) << step.square;
  }
  // Alt+click on a White piece gives White the move.
  ClickCell(*window, CellOfSquare(23), Qt::LeftButton, Qt::AltModifier);
  EXPECT_EQ(engine.board.sideToMove, kWhite);
  EXPECT_EQ(PieceCodeAt(engine.board, BitOfSquare(23)), kWhiteKing);
  const std::string position = Fen();
  window->OnCommand(kGoButton);
  EXPECT_FALSE(window->setupMode);
  EXPECT_EQ(WriteFen(engine.game.startPosition), position);  // the set-up position starts the game
  ASSERT_TRUE(WaitUntilIdle(*window));
  QApplication::processEvents();
  EXPECT_EQ(engine.board.sideToMove, kBlack) << "the computer moved for White from " << position;
  EXPECT_EQ(engine.game.currentPly, 1);
}

TEST_F(Play, AnalysisShowsItsArrowAndRestartsOnANewPositionAndThreadCount) {
  TwoPlayers();
  PressKey(*window, Qt::Key_A);
  EXPECT_TRUE(window->analysisMode);
  EXPECT_TRUE(window->menu()->Action(kAnalyzeCommand)->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->analysisBestMove.load() != kNoMove; }, 10000));
  EXPECT_TRUE(engine.thinking.load());
  // The arrow is on the board: the frame differs from one without it at the move's landing cell.
  const Move shown = window->analysisBestMove.load();
  const int landing = CellOfBit(MoveTo(shown));
  const QImage with = window->ComposeCurrentFrame();
  const PixelPoint corner = CellCorner(window->geometry, landing);
  const QRgb mark =
      with.pixel(corner.x + window->geometry.squareSize / 2, corner.y + window->geometry.squareSize / 2);
  EXPECT_GT(qGreen(mark), qRed(mark));
  // A move entered during the analysis: it stops, the move is made, it starts on the new position.
  const Move first = LegalMoves(engine.board)[0];
  EnterMove(*window, first, false);
  EXPECT_EQ(engine.game.currentPly, 1);
  EXPECT_TRUE(engine.thinking.load());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->analysisBestMove.load() != kNoMove; }, 10000));
  EXPECT_EQ(PieceCodeAt(engine.board, MoveFrom(window->analysisBestMove.load())), kWhiteMan);
  // More threads: the analysis starts again with them.
  window->OnCommand(kFirstThreadsCommand + 1);
  EXPECT_EQ(engine.settings.Threads.load(), 2);
  EXPECT_TRUE(engine.thinking.load());
  EXPECT_EQ(window->menu()->Action(kFirstThreadsCommand + 1)->isChecked(), true);
  PressKey(*window, Qt::Key_A);
  EXPECT_FALSE(window->analysisMode);
  EXPECT_FALSE(engine.thinking.load());
}

TEST_F(Play, NewGameWhileTheComputerThinksDropsItsMove) {
  window->OnCommand(kFirstTimeCommand + 9);  // 30 s a move
  window->OnCommand(kPlaysBlackCommand);
  window->OnCommand(kGoButton);  // the computer plays Red's first move
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine.thinking.load() != 0; }, 2000));
  EXPECT_FALSE(window->menu()->Action(kNewGameCommand)->isEnabled());  // greyed while it thinks
  QTest::qWait(200);
  // The command is greyed in the menu, but a programme may still call it.
  window->OnCommand(kNewGameCommand);
  EXPECT_FALSE(engine.thinking.load());
  QTest::qWait(500);
  QApplication::processEvents();
  EXPECT_EQ(engine.game.currentPly, 0);
  EXPECT_EQ(Fen(), kStartPositionFen);
}

TEST_F(Play, MoveNowMakesTheComputerPlayAtOnce) {
  window->OnCommand(kFirstTimeCommand + 9);  // 30 s
  window->OnCommand(kPlaysBlackCommand);
  window->OnCommand(kGoButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine.thinking.load() != 0; }, 2000));
  QTest::qWait(300);
  EXPECT_TRUE(window->menu()->Action(kMoveNowCommand)->isEnabled());
  PressKey(*window, Qt::Key_M);
  ASSERT_TRUE(WaitUntilIdle(*window, 5000));
  EXPECT_EQ(engine.game.currentPly, 1);
  EXPECT_TRUE(window->menu()->Action(kNewGameCommand)->isEnabled());
}

// Plays whole games against the computer at 0.05 s a move, the person always choosing the
// first legal move, by clicks in one game and by drags in the other, to the banner.
TEST_F(Play, WholeGamesAgainstTheComputerEndWithTheBanner) {
  for (const bool byDrag : {false, true}) {
    window->OnCommand(kNewGameCommand);
    window->OnCommand(byDrag ? kAnimationQuarterCommand : kAnimationOffCommand);
    bool ended = false;
    for (int ply = 0; ply < 600 && !ended; ++ply) {
      ASSERT_TRUE(WaitUntilIdle(*window));
      QApplication::processEvents();
      const std::vector<Move> moves = LegalMoves(engine.board);
      if (moves.empty()) {
        ended = true;
        break;
      }
      if (engine.board.sideToMove != kBlack) {
        // The computer's turn: it was ordered when the person moved.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return engine.board.sideToMove == kBlack || LegalMoves(engine.board).empty(); }, 20000));
        continue;
      }
      const int before = engine.game.currentPly;
      if (before == 20 && !byDrag) {
        // The picture of a game in progress that the README shows.
        QDir().mkpath(KORVEL_ARTEFACTS);
        window->grab().save(KORVEL_ARTEFACTS "/playing.png");
      }
      EnterMove(*window, moves[0], byDrag);
      ASSERT_EQ(engine.game.currentPly, before + 1) << "the move was not taken, " << byDrag;
    }
    ASSERT_TRUE(ended) << "no end within 600 plies";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->bannerState.load() != 2; }, 2000));
    EXPECT_EQ(window->bannerState.load(), engine.board.sideToMove == kBlack ? 1 : 0);
    EXPECT_NE(Status().find(engine.board.sideToMove == kBlack ? "White Wins" : "Red Wins"),
              std::string::npos);
    // The banner's band over the middle of the board.
    const int a = 8 * window->geometry.squareSize;
    const QRgb band = window->ComposeCurrentFrame().pixel(a / 8 + 3, a / 2);
    EXPECT_LT(qRed(band), 90);
  }
}

}  // namespace
}  // namespace korvel
