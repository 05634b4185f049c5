// Several lines in analysis: the panel shows the best moves as the engine deepens, the Computer
// menu and the panel choose how many, and a click on a line's move plays the line out on the
// board while the game keeps its own moves.
#include "ui/window/analysis_lines.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "board/apply_move.h"
#include "board/squares.h"
#include "game_records/legal_move_text.h"
#include "pixel_looks.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/lines_panel.h"
#include "ui/panels/lines_view.h"
#include "ui/panels/move_column.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

int CellOfSquare(int square) { return CellOfBit(BitOfSquare(square)); }

class AnalysisLinesWindow : public QuickGameWindow {
 protected:
  AnalysisLines& lines() { return *window->analysisLines(); }
  LinesPanel& panel() { return *lines().panel(); }
  LinesView& view() { return *panel().view(); }

  void PlaySquares(int from, int to) {
    ClickCell(*window, CellOfSquare(from));
    ClickCell(*window, CellOfSquare(to));
  }
  // Analysis on with `count` lines chosen in the panel, until every line shown comes from at
  // least `depth`.
  bool AnalyseUntil(int count, int depth) {
    window->controller().SetAnalysis(true);
    panel().countChoice()->setValue(count);
    return QTest::qWaitFor(
        [&] {
          const std::vector<SearchLine>& shown = view().Lines();
          return static_cast<int>(shown.size()) == count &&
                 std::all_of(shown.begin(), shown.end(),
                             [&](const SearchLine& line) { return line.depth >= depth; });
        },
        60000);
  }
  void ClickMove(int line, int index) {
    const QRect rect = view().MoveRect(line, index);
    ASSERT_FALSE(rect.isEmpty()) << "line " << line + 1 << " move " << index + 1 << " is not shown";
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, rect.center());
  }
  // Each dark cell of the board's frame away from the marked move, as `board` has it.
  void ExpectFrameShows(const Board& board, Move marked) {
    const QImage frame = window->view()->ComposeCurrentFrame();
    const BoardGeometry& g = window->view()->geometry;
    const int from = CellOfBit(MoveFrom(marked)), to = CellOfBit(FinalSquare(marked));
    for (int square = 1; square <= 32; ++square) {
      const int cell = CellOfSquare(square);
      if (cell == from || cell == to) continue;
      const Bitboard bit = 1u << BitOfSquare(square);
      const Looks expected = (board.pieces[kBlack] & bit)   ? Looks::RedPiece
                             : (board.pieces[kWhite] & bit) ? Looks::WhitePiece
                                                            : Looks::DarkSquare;
      const PixelPoint corner = CellCorner(g, cell);
      EXPECT_EQ(Classify(frame.pixel(corner.x + g.squareSize / 2, corner.y + g.squareSize / 2)), expected)
          << "square " << square;
    }
  }
  // A picture of the whole window with squares of `squareSize` pixels.
  void SaveScreen(const char* name, int squareSize) {
    const int boardSide = 8 * squareSize + 40;
    window->resize(boardSide + window->moveColumn()->width(),
                   window->menuBar()->height() + window->panel()->height() + boardSide);
    ASSERT_EQ(window->view()->geometry.squareSize, squareSize);
    // Every line fits in the column, none cut off at its foot, once the column has laid them out
    // again for the new size.
    const auto foot = [&] { return view().mapTo(window->moveColumn(), QPoint(0, view().height())).y(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return foot() <= window->moveColumn()->height(); }, 5000))
        << name << " at " << squareSize << ": " << foot() << " below " << window->moveColumn()->height();
    EXPECT_GE(view().height(), view().heightForWidth(view().width())) << name << " at " << squareSize;
    QDir().mkpath(KORVEL_ARTEFACTS);
    window->grab().save(QString(KORVEL_ARTEFACTS "/%1_%2.png").arg(name).arg(squareSize));
  }
};

TEST_F(AnalysisLinesWindow, ThreeLinesAreShownBestFirstAndAClickOnASecondMoveShowsThatPosition) {
  window->controller().SetComputerSide(kComputerNobody);
  PlaySquares(11, 15);
  PlaySquares(23, 19);
  PlaySquares(8, 11);
  PlaySquares(22, 17);
  // Back two moves: the two after the shown position stay recorded.
  window->controller().GoToPly(2);
  const Board root = Shown(*window);
  const GameRecord before = Record(*window);
  ASSERT_EQ(before.currentPly, 2);

  EXPECT_FALSE(panel().isVisible());
  ASSERT_TRUE(AnalyseUntil(3, 6));
  EXPECT_TRUE(panel().isVisible());
  EXPECT_EQ(window->controller().AnalysisLines(), 3);
  const std::vector<SearchLine> shown = view().Lines();
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(view().LineText(k).startsWith(QString("%1. ").arg(k + 1)))
        << view().LineText(k).toStdString();
    ASSERT_GE(shown[k].pv.size(), 2u) << k;
    for (int j = 0; j < k; ++j) EXPECT_NE(shown[j].move, shown[k].move);
    // Best first for Red, who is to move: Red's view is minus White's.
    if (k > 0) {
      EXPECT_GE(-shown[k - 1].score, -shown[k].score);
    }
  }
  // The first line is what the status text and the arrow show.
  EXPECT_TRUE(window->panel()->StatusText().contains("Red's view"));

  ClickMove(1, 1);
  Board expected = root;
  ApplyMove(expected, shown[1].pv[0]);
  ApplyMove(expected, shown[1].pv[1]);
  ASSERT_TRUE(window->view()->PlayingOut());
  EXPECT_EQ(window->view()->ShownPosition().hashKey, expected.hashKey);
  ExpectFrameShows(expected, shown[1].pv[1]);
  EXPECT_TRUE(panel().backButton()->isVisible());
  // The game is as it was: the same position shown by the game, the same moves recorded.
  EXPECT_EQ(Shown(*window).hashKey, root.hashKey);
  EXPECT_EQ(Record(*window).currentPly, 2);
  EXPECT_TRUE(std::equal(before.moves, before.moves + 5, Record(*window).moves));
  EXPECT_TRUE(window->controller().Analysing());

  // One step back along the line: its first move.
  QTest::mouseClick(panel().findChild<QPushButton*>("LinePreviousMoveButton"), Qt::LeftButton);
  Board first = root;
  ApplyMove(first, shown[1].pv[0]);
  EXPECT_EQ(window->view()->ShownPosition().hashKey, first.hashKey);

  // A click on the board shows the game again, and plays nothing.
  ClickCell(*window, CellOfSquare(9));
  EXPECT_FALSE(window->view()->PlayingOut());
  EXPECT_EQ(window->view()->ShownPosition().hashKey, root.hashKey);
  EXPECT_FALSE(panel().backButton()->isVisible());
  EXPECT_EQ(Record(*window).currentPly, 2);
  EXPECT_TRUE(std::equal(before.moves, before.moves + 5, Record(*window).moves));
}

// Each line's score as the status text gives one: reports carry White's point of view, a line
// shows Red's, in figures with its sign and in the status text's words, a found win as the plies
// to its end; then the depth and the moves.
TEST(LinesView, ScoresAreRedsViewInTheStatusTextsWords) {
  Board start;
  SetStartPosition(start);
  auto moves = [&](const std::vector<std::string>& texts) {
    std::vector<Move> pv;
    Board board = start;
    for (const std::string& text : texts) {
      Move move = kNoMove;
      std::string why;
      EXPECT_TRUE(FindLegalMove(board, text, move, why)) << text << ": " << why;
      pv.push_back(move);
      ApplyMove(board, move);
    }
    return pv;
  };
  const struct {
    int whiteView;
    int depth;
    std::vector<std::string> pv;
    const char* shown;
  } cases[] = {
      {-35, 14, {"11-15", "23-19"}, "1. +35 Red slightly better, depth 14: 11-15 23-19"},
      {0, 12, {"9-14"}, "2. 0 about even, depth 12: 9-14"},
      {10, 12, {"10-14", "22-17"}, "3. -10 about even, depth 12: 10-14 22-17"},
      {120, 11, {"12-16"}, "4. -120 White better, depth 11: 12-16"},
      {-400, 10, {"11-16"}, "5. +400 Red clearly ahead, depth 10: 11-16"},
      {-1992, 20, {"9-13"}, "6. +1992 Red wins in 9, depth 20: 9-13"},
      {1990, 20, {"10-15"}, "7. -1990 White wins in 11, depth 20: 10-15"},
  };
  std::vector<SearchLine> lines;
  for (const auto& c : cases) {
    SearchLine line;
    line.pv = moves(c.pv);
    line.move = line.pv[0];
    line.score = c.whiteView;
    line.depth = c.depth;
    lines.push_back(line);
  }
  LinesView view;
  view.resize(300, 400);
  view.SetLines(lines);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(view.LineText(static_cast<int>(k)).toStdString(), cases[k].shown);
    // Every move of the line is there to be clicked.
    for (std::size_t m = 0; m < cases[k].pv.size(); ++m)
      EXPECT_FALSE(view.MoveRect(static_cast<int>(k), static_cast<int>(m)).isEmpty()) << k << " " << m;
  }
}

TEST_F(AnalysisLinesWindow, TheComputerMenuChoosesHowManyLines) {
  QMenu* computer = window->findChild<QMenu*>("ComputerMenu");
  ASSERT_NE(computer, nullptr);
  QAction* two = computer->findChild<QAction*>("AnalysisLines2Action");
  ASSERT_NE(two, nullptr);
  two->trigger();
  EXPECT_EQ(window->controller().AnalysisLines(), 2);
  EXPECT_EQ(panel().countChoice()->value(), 2);
  EXPECT_TRUE(two->isChecked());
  window->controller().SetAnalysis(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view().Lines().size() == 2; }, 60000));
  // Chosen in the panel, the menu follows, and the running analysis starts again with them.
  panel().countChoice()->setValue(4);
  EXPECT_TRUE(computer->findChild<QAction*>("AnalysisLines4Action")->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return view().Lines().size() == 4; }, 60000));
  // Out of analysis the panel goes, and so do its lines.
  window->controller().SetAnalysis(false);
  EXPECT_FALSE(panel().isVisible());
  EXPECT_TRUE(view().Lines().empty());
}

// Another position on the board ends the line played out: the lines were the old position's.
TEST_F(AnalysisLinesWindow, AStepInTheGameEndsTheLinePlayedOut) {
  window->controller().SetComputerSide(kComputerNobody);
  PlaySquares(11, 15);
  ASSERT_TRUE(AnalyseUntil(2, 4));
  ClickMove(0, 0);
  ASSERT_TRUE(window->view()->PlayingOut());
  window->controller().GoToPly(0);
  EXPECT_FALSE(window->view()->PlayingOut());
  EXPECT_TRUE(panel().findChild<QPushButton*>("BackToGameButton")->isHidden());
}

// Pictures of the lines at 64 and 128 pixels a square (build/tests/ui/artefacts), to look at.
TEST_F(AnalysisLinesWindow, ScreensOfTheLinesAtTwoSquareSizes) {
  window->controller().SetComputerSide(kComputerNobody);
  PlaySquares(11, 15);
  PlaySquares(23, 19);
  ASSERT_TRUE(AnalyseUntil(3, 10));
  // The pictures of one moment: the lines stay as the last report left them.
  window->controller().StopSearch();
  for (const int size : {64, 128}) SaveScreen("analysis_lines", size);
  ClickMove(1, 1);
  ASSERT_TRUE(window->view()->PlayingOut());
  for (const int size : {64, 128}) SaveScreen("analysis_lines_played_out", size);
  // The most lines there are: they fit beside a board of 64-pixel squares.
  lines().BackToGame();
  ASSERT_TRUE(AnalyseUntil(kMaxSearchLines, 8));
  window->controller().StopSearch();
  for (const int size : {64, 128}) SaveScreen("analysis_five_lines", size);
}

}  // namespace
}  // namespace korvel
