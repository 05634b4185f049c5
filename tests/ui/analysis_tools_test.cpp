// The window's Analyse Game and Build Database commands on Qt's offscreen platform: the analysis
// checked against an independent search of every position at the same depth, its marks in the
// move list and the evaluation graph, a Save that keeps the comments, a cancel that leaves the
// game as it was, the refusals, and the database build into a folder of the test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "endgame/dtw_files.h"
#include "game_records/game_file.h"
#include "game_records/pdn_move_text.h"
#include "game_records/transcript.h"
#include "search/engine.h"
#include "search/search_service.h"
#include "support/process.h"
#include "ui/jobs/background_job.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/eval_graph.h"
#include "ui/panels/move_column.h"
#include "ui/panels/move_list_view.h"
#include "ui/window/analysis_tools.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "ui/window/game_files.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

constexpr int kDepth = 6;

// A game that plays, at every ply, the first legal move in generation order at even plies and
// the middle one at odd plies: bad often enough to give mistakes, good enough to give best moves.
std::unique_ptr<GameRecord> PlayedGame(const std::string& fen, int plies) {
  auto game = std::make_unique<GameRecord>();
  Board board;
  EXPECT_TRUE(ReadFen(fen, board));
  StartGameFrom(*game, board);
  for (int i = 0; i < plies; ++i) {
    MoveList list;
    GenerateMoves(board, list);
    if (list.count == 0) break;
    const Move move = list.moves[i % 2 == 0 ? 0 : list.count / 2];
    ApplyMove(board, move);
    AppendMove(*game, move);
  }
  game->currentPly = plies;
  return game;
}

int CountMovesOf(const GameRecord& game) {
  int count = 0;
  while (count < kMaxGameMoves && game.moves[count] != kNoMove) ++count;
  return count;
}

// The position after `k` moves searched on this thread, from an empty table and without the
// book, as a plain search request: the yardstick the window's analysis is held to.
SearchAnswer IndependentSearch(const GameRecord& game, int k) {
  static SearchService service(engine);
  SearchRequest request;
  request.start = game.startPosition;
  request.moves.assign(game.moves, game.moves + k);
  request.limits.depth = kDepth;
  request.limits.seconds = kNoTimeLimit;
  request.limits.threads = 1;
  request.memory = SearchMemory::kForgetAll;
  request.book = false;
  return service.Search(request);
}

class Analysis : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<CheckersWindow>(engine, services);
    ASSERT_TRUE(window->Create());
    ASSERT_TRUE(WaitUntilReady(*window));
    window->menu()->actions().animationOff->trigger();
    window->controller().SetDepthLimit(kDepth);
    window->controller().SetTimeLimit(kNoTimeLimit);
    window->controller().SetThreads(1);
    QApplication::processEvents();
  }
  void TearDown() override {
    window->controller().StopSearch();
    window.reset();
    RestoreEngineSettings();
  }
  AnalysisTools& tools() { return *window->analysisTools(); }
  MoveListView& list() { return *window->moveColumn()->moveList(); }
  QString Status() { return window->panel()->StatusText(); }
  // Runs Analyse Game to its end; false when it did not end in time.
  bool AnalyseToTheEnd() {
    window->menu()->actions().analyseGame->trigger();
    if (!tools().analysisJob()) return false;
    return QTest::qWaitFor([&] { return !tools().analysisJob(); }, 300000);
  }
  // A picture of the whole window with squares of `squareSize` pixels.
  void SaveScreen(QWidget* widget, const QString& name, int squareSize) {
    const int boardSide = 8 * squareSize + 40;
    window->resize(boardSide + window->moveColumn()->width(),
                   window->menuBar()->height() + window->panel()->height() + boardSide);
    QApplication::processEvents();
    QDir().mkpath(KORVEL_ARTEFACTS);
    widget->grab().save(QString(KORVEL_ARTEFACTS "/%1_%2.png").arg(name).arg(squareSize));
  }

  WindowServices services = TestServices();
  std::unique_ptr<CheckersWindow> window;
  std::function<QString(QWidget*, bool, const QString&)> savedFileDialog;
  std::function<bool(QWidget*, const QString&)> savedConfirm;
};

TEST_F(Analysis, CommentsAndMarksAgreeWithAnIndependentSearchAtTheSameDepthAndASaveKeepsThem) {
  const auto game = PlayedGame(kStartPositionFen, 14);
  // Below the usual 100, as in the annotate command's test, so that this short game has mistakes.
  tools().mistakeThreshold = 40;
  window->controller().LoadGame(*game);
  ASSERT_FALSE(tools().graphPanel()->isVisible()) << "no evaluation yet, no graph";
  ASSERT_TRUE(AnalyseToTheEnd());
  EXPECT_TRUE(Status().startsWith("Game analysed: 14 moves")) << Status().toStdString();

  const GameRecord& record = Record(*window);
  ASSERT_EQ(CountMovesOf(record), 14);
  ASSERT_EQ(record.moveComments.size(), 14u);
  std::vector<SearchAnswer> answers;
  for (int k = 0; k <= 14; ++k) answers.push_back(IndependentSearch(*game, k));
  int mistakes = 0, bestPlayed = 0, otherMoves = 0;
  Board board = game->startPosition;
  for (int i = 0; i < 14; ++i) {
    SCOPED_TRACE("move " + std::to_string(i + 1) + " " + PdnMoveText(game->moves[i]));
    const int mover = board.sideToMove;
    ApplyMove(board, game->moves[i]);
    const SearchAnswer& before = answers[i];
    const SearchAnswer& after = answers[i + 1];
    ASSERT_NE(before.move, kNoMove);
    ASSERT_NE(after.move, kNoMove);
    const int eval = board.sideToMove == kWhite ? -after.score : after.score;  // Black's view
    const int bestEval = mover == kWhite ? -before.score : before.score;
    const bool played = before.move == game->moves[i];
    const int lost = mover == kBlack ? bestEval - eval : eval - bestEval;
    const bool mistake = !played && lost > 40;
    std::string expected = "eval " + std::to_string(eval) + ", depth " + std::to_string(after.depth) + "/" +
                           std::to_string(after.selectiveDepth);
    if (!played)
      expected += std::string(mistake ? ", mistake" : "") + ", best " + PdnMoveText(before.move) + " eval " +
                  std::to_string(bestEval);
    EXPECT_EQ(record.moveComments[i], expected);
    EXPECT_EQ(record.moveEvals[i], eval);
    // The move list marks the mistake and shows the comment as the move's tool tip; the graph
    // has the evaluation after the move.
    EXPECT_EQ(list().itemOfMove(i)->text(), QString::fromStdString(PdnMoveText(game->moves[i]) + (mistake ? "?" : "")));
    EXPECT_EQ(list().itemOfMove(i)->toolTip().toStdString(), expected);
    EXPECT_EQ(tools().graph()->evaluations()[i + 1], eval);
    mistakes += mistake;
    bestPlayed += played;
    otherMoves += !played && !mistake;
  }
  // The fixture gives every kind of comment.
  EXPECT_GT(mistakes, 0);
  EXPECT_GT(bestPlayed, 0);
  EXPECT_GT(otherMoves, 0);
  EXPECT_TRUE(tools().graphPanel()->isVisible());
  EXPECT_EQ(tools().graph()->shownPly(), 14);

  // The graph goes to the clicked ply as the move list does.
  EvalGraph* graph = tools().graph();
  QTest::mouseClick(graph, Qt::LeftButton, {}, QPoint(graph->XOfPly(5), graph->height() / 2));
  EXPECT_EQ(window->controller().ply(), 5);
  EXPECT_EQ(graph->shownPly(), 5);
  EXPECT_EQ(list().shownPly(), 5);
  // The pictures show a level a player can choose (the README uses the first); no search runs.
  window->controller().SetTimeLimit(1.0f);
  window->UpdateStatus();
  SaveScreen(window.get(), "analysed_game", 64);
  SaveScreen(window.get(), "analysed_game", 128);

  // A Save (of the whole game) writes every comment after its move, and loading the file gives
  // them back.
  window->controller().GoToPly(14);
  TempFolder folder;
  const QString path = QString::fromStdString((folder.path() / "analysed.pdn").string());
  services.fileDialog = [&](QWidget*, bool, const QString&, const QString&) { return path; };
  EXPECT_TRUE(window->files()->Unsaved());  // the comments are news to any file
  window->menu()->actions().saveGame->trigger();
  EXPECT_FALSE(window->files()->Unsaved());
  const std::string saved = ReadWholeFile(folder.path() / "analysed.pdn");
  for (int i = 0; i < 14; ++i)
    EXPECT_NE(saved.find(PdnMoveText(game->moves[i]) + " {" + record.moveComments[i] + "}"), std::string::npos)
        << saved;
  auto back = std::make_unique<GameRecord>();
  std::string problem;
  ASSERT_TRUE(LoadGameFile(*back, path.toStdString(), problem)) << problem;
  EXPECT_EQ(back->moveComments, record.moveComments);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(back->moveEvals[i], record.moveEvals[i]);
}

TEST_F(Analysis, ACancelLeavesTheGameAsItWasAndTheEngineFree) {
  const auto game = PlayedGame(kStartPositionFen, 10);
  window->controller().SetDepthLimit(64);  // each search runs until it is stopped
  window->controller().LoadGame(*game);
  window->menu()->actions().analyseGame->trigger();
  BackgroundJob* job = tools().analysisJob();
  ASSERT_NE(job, nullptr);
  EXPECT_TRUE(job->isVisible());
  EXPECT_EQ(job->windowModality(), Qt::WindowModal);
  // The GUI thread goes on: the dialog shows the first position's progress.
  ASSERT_TRUE(QTest::qWaitFor([&] { return job->textLabel()->text().contains("position 1 of 11"); }, 20000));
  SaveScreen(job, "analysis_progress", 64);
  SaveScreen(window.get(), "analysis_running", 64);
  QTest::mouseClick(job->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tools().analysisJob(); }, 20000));
  EXPECT_EQ(Status(), "Analysis cancelled; the game is as it was.");
  const GameRecord& record = Record(*window);
  EXPECT_TRUE(record.moveComments.empty());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(record.moveEvals[i], kNoEval) << i;
  EXPECT_FALSE(tools().graphPanel()->isVisible());
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(list().itemOfMove(i)->text().endsWith("?")) << i;

  // The engine is free: the computer moves when asked.
  window->controller().SetDepthLimit(4);
  window->panel()->Button(kGoButton)->click();
  ASSERT_TRUE(WaitUntilIdle(*window));
  EXPECT_EQ(CountMovesOf(Record(*window)), 11);
}

TEST_F(Analysis, IsRefusedWithAReasonWhenThereIsNothingToAnalyseOrTheComputerThinks) {
  window->menu()->actions().analyseGame->trigger();
  EXPECT_EQ(tools().analysisJob(), nullptr);
  EXPECT_EQ(Status(), "The game has no moves to analyse.");

  const auto game = PlayedGame(kStartPositionFen, 3);  // White to move
  window->controller().LoadGame(*game);
  window->controller().SetDepthLimit(64);
  window->panel()->Button(kGoButton)->click();
  ASSERT_TRUE(window->controller().Thinking());
  window->menu()->actions().analyseGame->trigger();
  EXPECT_EQ(tools().analysisJob(), nullptr);
  EXPECT_EQ(Status(), "The computer is thinking; let it move (or Move Now) and analyse the game then.");
}

// A loaded game that carries evaluations (from an analysis or from selfplay) shows its graph and
// marks without a search; a move played after a stepped-back ply drops what followed.
TEST_F(Analysis, ALoadedGameWithEvaluationsShowsItsGraphAndMarks) {
  auto game = PlayedGame(kStartPositionFen, 6);
  for (int i = 0; i < 6; ++i) game->moveEvals[i] = static_cast<std::int16_t>(i * 50 - 100);
  game->moveComments = {"eval -100, depth 6/8", "", "eval 0, depth 6/9, mistake, best 9-14 eval 250"};
  window->controller().LoadGame(*game);
  ASSERT_TRUE(tools().graphPanel()->isVisible());
  EXPECT_EQ(tools().graph()->evaluations(),
            (std::vector<int>{EvalGraph::kNone, -100, -50, 0, 50, 100, 150}));
  EXPECT_TRUE(list().itemOfMove(2)->text().endsWith("?"));
  EXPECT_FALSE(list().itemOfMove(0)->text().endsWith("?"));
  EXPECT_EQ(list().itemOfMove(2)->toolTip(), "eval 0, depth 6/9, mistake, best 9-14 eval 250");

  window->menu()->actions().computerOff->trigger();
  window->controller().GoToPly(2);
  ASSERT_TRUE(window->controller().PlayMove(LegalMoves(Shown(*window)).front()));
  EXPECT_EQ(Record(*window).moveComments.size(), 2u);
  EXPECT_EQ(tools().graph()->evaluations().size(), 4u);
  EXPECT_FALSE(list().itemOfMove(2)->text().endsWith("?"));
}

TEST_F(Analysis, BuildDatabaseAsksFirstAndBuildsIntoTheGivenFolderWithProgress) {
  TempFolder data;
  tools().databasePieces = 3;
  tools().databaseFolder = QString::fromStdString((data.path() / "db_dtw").string());
  QString asked;
  services.confirmBox = [&](QWidget*, const QString&, const QString& text) {
    asked = text;
    return false;
  };
  window->menu()->actions().buildDatabase->trigger();
  EXPECT_TRUE(asked.startsWith("Build the 3-piece endgame database into " + tools().databaseFolder)) << asked.toStdString();
  EXPECT_EQ(tools().databaseJob(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(data.path() / "db_dtw"));

  services.confirmBox = [](QWidget*, const QString&, const QString&) { return true; };
  window->menu()->actions().buildDatabase->trigger();
  BackgroundJob* job = tools().databaseJob();
  ASSERT_NE(job, nullptr);
  EXPECT_NE(job->windowModality(), Qt::WindowModal);  // the window stays free meanwhile
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tools().databaseJob(); }, 120000));
  EXPECT_EQ(Status(), "The endgame database is complete in " + tools().databaseFolder +
                          ". It is used from the next start of the program.");
  for (int file = 0; file < kDtwFileCount; ++file) {
    const auto path = data.path() / "db_dtw" / DtwFileName(file);
    if (DtwFilePieces(file) <= 3)
      EXPECT_EQ(std::filesystem::file_size(path), DtwFileSize(file)) << path;
    else
      EXPECT_FALSE(std::filesystem::exists(path)) << path;
  }
  // With every file there, nothing is left to write: no question, and the job says so at once.
  asked.clear();
  services.confirmBox = [&](QWidget*, const QString&, const QString& text) {
    asked = text;
    return true;
  };
  window->menu()->actions().buildDatabase->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tools().databaseJob(); }, 60000));
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_TRUE(Status().startsWith("The endgame database is complete")) << Status().toStdString();
}

}  // namespace
}  // namespace korvel
