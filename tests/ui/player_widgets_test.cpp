// The window's standalone pieces on Qt's offscreen platform: the move list, the evaluation
// graph, the settings store, the Help and About texts and the background job runner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "endgame/dtw_files.h"
#include "game_records/game_record.h"
#include "game_records/pdn_reader.h"
#include "search/engine.h"
#include "settings/build_facts.h"
#include "support/board_fixtures.h"
#include "support/process.h"
#include "ui/jobs/background_job.h"
#include "ui/jobs/database_build_job.h"
#include "ui/panels/eval_graph.h"
#include "ui/panels/move_list_view.h"
#include "ui/window/help_about.h"
#include "ui/window/window_settings.h"

namespace korvel {
namespace {

// Both texts hold the same start position and differ only in the leading letter, the side to move.
// The notation's B side is the one the window calls Red.
constexpr const char* kRedFirst = "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.";
constexpr const char* kWhiteFirst = "W:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.";

// The game of `moves` (PDN move texts, each legal) from `fen`, shown at `shownPly`.
std::unique_ptr<GameRecord> GameOf(std::string_view fen, const std::vector<std::vector<int>>& moves, int shownPly) {
  // Every move is matched against the same `board`, so the texts must come in playing order.
  auto game = std::make_unique<GameRecord>();
  Board board = testing::FromFen(fen);
  StartGameFrom(*game, board);
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value. A text that doesn't match is reported and the loop goes on.
  for (const std::vector<int>& squares : moves) EXPECT_TRUE(MatchPdnMove(*game, squares, board));
  // Set last and by hand, so the shown ply may lie before the end of the game, such as ply 2 of 5.
  game->currentPly = shownPly;
  return game;
}

// Playable only from kWhiteFirst, since 22-18 is White's. Red's man goes to 15, White's man on 18
// jumps it and lands on 11, and Red's man on 8 jumps back to 15, so the list shows both "-" and
// "x" texts.
const std::vector<std::vector<int>> kFiveMoves = {{22, 18}, {11, 15}, {18, 11}, {8, 15}, {24, 19}};

// ---- Move list ----

TEST(MoveList, NumbersMovesTwoToARowAndStartsWithTheEllipsisWhenWhiteMovesFirst) {
  struct Case {
    const char* fen;
    std::vector<std::vector<int>> moves;
    std::vector<std::vector<QString>> rows;  // number, Red, White
  };
  // Three plies with Red first leave the last White cell blank. With White first the opening move
  // has a row to itself, so five moves take 1 + 2 + 2 cells in three rows.
  const Case cases[] = {
      {kRedFirst, {{11, 15}, {23, 19}, {8, 11}}, {{"1.", "11-15", "23-19"}, {"2.", "8-11", ""}}},
      {kWhiteFirst, kFiveMoves,
       {{"1...", "", "22-18"}, {"2.", "11-15", "18x11"}, {"3.", "8x15", "24-19"}}},
  };
  for (const Case& c : cases) {
    MoveListView list;
    list.ShowGame(*GameOf(c.fen, c.moves, static_cast<int>(c.moves.size())));
    // The count has to match before the loop, which uses the same row number for the widget and
    // for the expected rows. Blank cells need an item too, because text() is called on each of the
    // three columns.
    ASSERT_EQ(list.rowCount(), static_cast<int>(c.rows.size())) << c.fen;
    for (int row = 0; row < list.rowCount(); ++row)
      for (int column = 0; column < 3; ++column)
        EXPECT_EQ(list.item(row, column)->text(), c.rows[row][column]) << c.fen << " row " << row << " column " << column;
  }
}

TEST(MoveList, HighlightsTheMoveThatLedToTheShownPlyAndAClickAsksForItsPly) {
  MoveListView list;
  // The list gets a size and is shown, so that its cells have real rectangles for the clicks
  // further down.
  list.resize(240, 300);
  list.show();
  const auto game = GameOf(kWhiteFirst, kFiveMoves, 2);
  list.ShowGame(*game);
  ASSERT_EQ(list.moveCount(), 5);
  // Collects every selected move instead of testing one, so a highlight left behind from an
  // earlier ply would show up as well.
  const auto selected = [&] {
    std::vector<int> moves;
    for (int move = 0; move < list.moveCount(); ++move)
      if (list.itemOfMove(move)->isSelected()) moves.push_back(move);
    return moves;
  };
  // Plies count moves played and list moves count from 0, so ply 2 is reached by move 1, ply 5 by
  // move 4 and ply 0 by none.
  EXPECT_EQ(selected(), std::vector<int>{1});
  game->currentPly = 0;
  list.ShowGame(*game);
  EXPECT_TRUE(selected().empty());
  game->currentPly = 5;
  list.ShowGame(*game);
  EXPECT_EQ(selected(), std::vector<int>{4});
  // QPixmap::save doesn't create folders, so the target folder has to exist first.
  std::filesystem::create_directories(KORVEL_ARTEFACTS);
  list.grab().save(KORVEL_ARTEFACTS "/move_list.png");

  QSignalSpy clicked(&list, &MoveListView::plyClicked);
  for (int move : {0, 3, 4}) {
    // visualItemRect gives viewport coordinates, which is why the click goes to viewport() and not
    // to the list itself.
    const QRect cell = list.visualItemRect(list.itemOfMove(move));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
  }
  // The empty Red cell of "1..." and the numbers column ask for nothing.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0, 1)).center());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1, 0)).center());
  // Five clicks were made and three signals are expected. The plies are one more than the clicked
  // moves: 0, 3 and 4 give 1, 4 and 5.
  ASSERT_EQ(clicked.size(), 3);
  EXPECT_EQ(clicked[0][0].toInt(), 1);
  EXPECT_EQ(clicked[1][0].toInt(), 4);
  EXPECT_EQ(clicked[2][0].toInt(), 5);
}

TEST(MoveList, MarksStayWhileSteppingAndGoWithANewGame) {
  MoveListView list;
  const auto game = GameOf(kWhiteFirst, kFiveMoves, 5);
  list.ShowGame(*game);
  // The two lists needn't be as long as the game: here six flags and three texts meet five moves.
  // Move 0 has a text but no flag, and its cell stays unmarked.
  list.SetMarks({false, true, false, false, false, true /* past the end: ignored */}, {"a", "mistake, best 8-11", "c"});
  EXPECT_EQ(list.itemOfMove(1)->text(), "11-15?");
  EXPECT_EQ(list.itemOfMove(1)->toolTip(), "mistake, best 8-11");
  EXPECT_EQ(list.itemOfMove(0)->text(), "22-18");
  game->currentPly = 1;
  // Showing the same game at another ply must not drop the marks, otherwise they would vanish at
  // the first step through the game.
  list.ShowGame(*game);
  EXPECT_EQ(list.itemOfMove(1)->text(), "11-15?");
  // This game begins with the same two moves, so equal move texts alone must not keep the old
  // marks alive.
  const auto other = GameOf(kWhiteFirst, {{22, 18}, {11, 15}}, 2);
  list.ShowGame(*other);
  EXPECT_EQ(list.itemOfMove(1)->text(), "11-15");
  EXPECT_EQ(list.itemOfMove(1)->toolTip(), "");
}

// ---- Evaluation graph ----

TEST(EvalGraph, DrawsRedsAdvantageAboveTheLineAndWhitesBelow) {
  EvalGraph graph;
  graph.resize(300, 100);
  // Index is the ply, so this covers plies 0 to 6. Ply 5 has no evaluation and continues at the
  // -300 of ply 4.
  graph.SetEvaluations({0, 300, 300, -300, -300, EvalGraph::kNone, 2000});
  graph.SetShownPly(0);
  const QImage image = graph.grab().toImage();
  std::filesystem::create_directories(KORVEL_ARTEFACTS);
  image.save(KORVEL_ARTEFACTS "/eval_graph.png");
  // The colour tests are ranges and not exact values, so small differences in shade don't matter.
  const auto isRed = [](QRgb p) { return qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90; };
  const auto isWhite = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 190; };
  const int middle = graph.height() / 2;
  // Between plies 1 and 2 Red leads: red just above the line, nothing below it.
  const int redX = (graph.XOfPly(1) + graph.XOfPly(2)) / 2;
  // Pixel rows grow downwards, so 10 pixels above the line is middle - 10. The column lies
  // half-way between two plies of equal value, where the curve is level.
  EXPECT_TRUE(isRed(image.pixel(redX, middle - 10)));
  EXPECT_FALSE(isWhite(image.pixel(redX, middle + 10)));
  // Between plies 3 and 4 White leads.
  const int whiteX = (graph.XOfPly(3) + graph.XOfPly(4)) / 2;
  EXPECT_TRUE(isWhite(image.pixel(whiteX, middle + 10)));
  EXPECT_FALSE(isRed(image.pixel(whiteX, middle - 10)));
  // A ply without an evaluation keeps the last value; a decisive score is cut at the range.
  EXPECT_EQ(graph.YOfEval(2000), graph.YOfEval(EvalGraph::kRange));
  // A smaller y is higher in the image, hence "less than" for Red's best value and "greater than"
  // for White's.
  EXPECT_LT(graph.YOfEval(EvalGraph::kRange), middle);
  EXPECT_GT(graph.YOfEval(-EvalGraph::kRange), middle);
  // Two pixels left of ply 5 the area must still be White's, which it is only if the gap at ply 5
  // doesn't pull the curve back to the line.
  EXPECT_TRUE(isWhite(image.pixel(graph.XOfPly(5) - 2, middle + 10)));
}

TEST(EvalGraph, AClickAsksForTheNearestPly) {
  EvalGraph graph;
  graph.resize(306, 100);
  graph.SetEvaluations(std::vector<int>(11, 0));  // plies 0 to 10, 30 pixels apart
  graph.show();
  QSignalSpy clicked(&graph, &EvalGraph::plyClicked);
  struct Case {
    int x;
    int ply;
  };
  // With plies 30 pixels apart the border between two of them lies at 15: 14 pixels past ply 3
  // still belongs to it, 16 pixels past belongs to ply 4. The outermost pixels must give the first
  // and last ply.
  const Case cases[] = {{0, 0}, {graph.XOfPly(3), 3}, {graph.XOfPly(3) + 14, 3}, {graph.XOfPly(3) + 16, 4},
                        {graph.width() - 1, 10}};
  for (const Case& c : cases) {
    // The lookup is checked directly and again through a real click, so the signal is tied to the
    // same answer.
    EXPECT_EQ(graph.PlyAt(c.x), c.ply) << c.x;
    QTest::mouseClick(&graph, Qt::LeftButton, {}, QPoint(c.x, 50));
  }
  ASSERT_EQ(clicked.size(), static_cast<int>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(clicked[i][0].toInt(), cases[i].ply);
  // With no evaluations there is no ply to choose, and -1 says so.
  EvalGraph empty;
  EXPECT_EQ(empty.PlyAt(10), -1);
}

// ---- Settings store ----

struct SettingsFile : ::testing::Test {
  // Members are initialised in the order they are declared, so `folder` has to stay above `path`,
  // which is built from it.
  testing::TempFolder folder;
  QString path = QString::fromStdString((folder.path() / "korvel.conf").string());
};

TEST_F(SettingsFile, EveryValueComesBackFromTheStore) {
  WindowSettings chosen;
  chosen.depthLimit = 12;
  chosen.timeLimit = 0.5f;
  chosen.threads = 4;
  chosen.hashMegabytes = 512;
  chosen.flipped = true;
  chosen.animationSeconds = 0.0f;
  chosen.squareNumbers = true;
  // The length is given because the third byte is zero and would end a plain C string after two
  // bytes: 3 bytes plus the 8 letters make 11.
  chosen.geometry = QByteArray("\x01\x02\x00geometry", 11);
  chosen.lastFolder = "/home/me/games with blanks";
  {
    // The block ends the first store's life, which writes its values out before the second store
    // opens the same path.
    QSettings store(path, QSettings::IniFormat);
    ASSERT_TRUE(SaveWindowSettings(store, chosen));
  }
  QSettings again(path, QSettings::IniFormat);
  EXPECT_EQ(LoadWindowSettings(again), chosen);
}

TEST_F(SettingsFile, ABadValueGivesItsDefaultAndAnUnreadableStoreGivesAllDefaults) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before QSettings opens it. Good and bad values are mixed within a section on purpose of the
  // checks below.
  std::ofstream(path.toStdString()) << "[level]\ndepth=1000\nseconds=abc\n[engine]\nthreads=8\nhashMegabytes=-5\n"
                                       "[board]\nflipped=maybe\nanimationSeconds=0.3\nsquareNumbers=true\n";
  QSettings store(path, QSettings::IniFormat);
  const WindowSettings read = LoadWindowSettings(store);
  const WindowSettings defaults;
  EXPECT_EQ(read.depthLimit, defaults.depthLimit);
  EXPECT_EQ(read.timeLimit, defaults.timeLimit);
  // threads shares its section with the rejected hashMegabytes=-5, so a bad value must not take
  // its neighbours with it.
  EXPECT_EQ(read.threads, 8);
  EXPECT_EQ(read.hashMegabytes, defaults.hashMegabytes);
  EXPECT_EQ(read.flipped, defaults.flipped);
  EXPECT_EQ(read.animationSeconds, defaults.animationSeconds);
  EXPECT_TRUE(read.squareNumbers);

  // Not a settings file at all.
  std::ofstream(path.toStdString(), std::ios::binary) << std::string("\0\xff[[[\n=\x01", 8) << "[level\ndepth";
  QSettings broken(path, QSettings::IniFormat);
  const WindowSettings fromBroken = LoadWindowSettings(broken);
  // Whether these bytes count as a format error is QSettings' decision. Full defaults are required
  // only if it reports one, while the depth has to lie in 2 to 64 either way.
  if (broken.status() != QSettings::NoError) {
    EXPECT_EQ(fromBroken, defaults);
  }
  EXPECT_GE(fromBroken.depthLimit, 2);
  EXPECT_LE(fromBroken.depthLimit, 64);
}

// ---- Help and About ----

TEST(HelpAndAbout, TheHelpNamesEveryControlAndTheAboutBoxStatesTheEnginesFacts) {
  for (const char* control : {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+Z", "Ctrl+Y", "Ctrl+Q", "drag", "Shift+click",
                              "move list", "evaluation graph", "Ctrl+H", "Resign", "Square Numbers", "F1"})
    EXPECT_TRUE(ControlsHelpText().contains(control)) << control;

  auto owned = std::make_unique<Engine>();
  Engine& local = *owned;
  // The expected texts are put together from these fields: 6 pieces, the distance-to-win kind and
  // the folder.
  local.nets.sourceLabel = "built in";
  local.database.loaded = true;
  local.database.kind = kDbKindDistanceToWin;
  local.database.maxPieces = 6;
  local.database.folder = "/home/me/.local/share/korvel/db_dtw";
  const AboutFacts facts = CurrentAboutFacts(local);
  EXPECT_EQ(facts.version, "Korvel Checkers 2.4 avx2");
  EXPECT_TRUE(facts.nets.contains(QString("training generation %1").arg(kBuiltInNetsGeneration))) << facts.nets.toStdString();
  EXPECT_EQ(facts.benchSignature, "3,708,180 nodes (korvel bench, depth 20, 1 thread)");
  EXPECT_EQ(facts.database, "6-piece distance to win, from /home/me/.local/share/korvel/db_dtw");
  EXPECT_EQ(facts.book, "none");
  local.nets.sourceLabel = "my.knn";
  // The training generation belongs to the built-in nets, so another label must not carry it.
  EXPECT_FALSE(CurrentAboutFacts(local).nets.contains("generation"));
  local.database.kind = kDbKindBuiltIn;
  local.database.maxPieces = 4;
  // The folder is still set from before, yet a built-in database must be described without it.
  local.database.builtIn = true;
  EXPECT_EQ(CurrentAboutFacts(local).database, "4-piece win/loss/draw (built in)");

  QWidget parent;
  QDialog* about = ShowAbout(&parent, facts);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->objectName(), "aboutDialog");
  const QString shown = about->findChild<QLabel*>("aboutDialogText")->text();
  // The label shows rich text, so each fact is looked for in its escaped form, as it would appear
  // if it held an ampersand or an angle bracket.
  for (const QString& fact : {facts.version, facts.nets, facts.database, QString("Licence")})
    EXPECT_TRUE(shown.contains(fact.toHtmlEscaped())) << fact.toStdString();
  QDialog* help = ShowControlsHelp(&parent);
  EXPECT_EQ(help->objectName(), "helpDialog");
  EXPECT_TRUE(help->isVisible());
}

// ---- Background jobs ----

// Waits, processing events, until `done` holds; a bound (in seconds) so that a fault fails
// instead of hanging.
template <typename Condition>
bool WaitUntil(Condition done, int seconds = 30) {
  // Each second is 100 turns of 10 ms, so the default of 30 allows 3000. The condition is tested
  // before each wait and once more on return, which catches a change during the last one.
  for (int i = 0; i < seconds * 100 && !done(); ++i) QTest::qWait(10);
  return done();
}

TEST(BackgroundJob, ShowsProgressAndReportsCompletion) {
  QWidget parent;
  // Holds the job at its first report until the dialog has been examined. It is declared before
  // the job, so it outlives the thread that reads it.
  std::atomic<bool> mayFinish{false};
  BackgroundJob job(&parent, "Counting", [&](const JobReport& report, const std::atomic<bool>&) {
    report({0.25, "a quarter"});
    while (!mayFinish.load()) std::this_thread::yield();
    return JobResult{true, "counted"};
  });
  // The spy must be attached before Start, or a quick job could finish unseen.
  QSignalSpy finished(&job, &BackgroundJob::finished);
  job.Start();
  EXPECT_TRUE(job.isVisible());
  // The bar runs to 1000, so a share of 0.25 reads 250.
  ASSERT_TRUE(WaitUntil([&] { return job.progressBar()->value() == 250; }));
  EXPECT_EQ(job.textLabel()->text(), "a quarter");
  EXPECT_TRUE(job.running());
  mayFinish.store(true);
  ASSERT_TRUE(WaitUntil([&] { return finished.size() == 1; }));
  // The signal carries success, cancelled and the message, in that order.
  EXPECT_TRUE(finished[0][0].toBool());
  EXPECT_FALSE(finished[0][1].toBool());
  EXPECT_EQ(finished[0][2].toString(), "counted");
  EXPECT_FALSE(job.running());
  EXPECT_FALSE(job.isVisible());
}

TEST(BackgroundJob, CancelAndEscapeAndClosingSetTheFlagAndTheJobEndsCancelled) {
  for (const char* how : {"button", "escape", "close"}) {
    QWidget parent;
    // This job can end only through the cancel flag, so reaching `finished` at all shows that the
    // flag got through to it.
    BackgroundJob job(&parent, "Waiting", [](const JobReport& report, const std::atomic<bool>& cancel) {
      report({-1, "busy"});
      while (!cancel.load()) std::this_thread::yield();
      return JobResult{false, "stopped, nothing written"};
    });
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.Start();
    if (std::string(how) == "button")
      QTest::mouseClick(job.cancelButton(), Qt::LeftButton);
    else if (std::string(how) == "escape")
      QTest::keyClick(&job, Qt::Key_Escape);
    else
      job.close();
    // Read without any wait: the request has to stand as soon as the click, key or close returns,
    // while the end arrives later through the event loop.
    EXPECT_TRUE(job.cancelRequested()) << how;
    ASSERT_TRUE(WaitUntil([&] { return finished.size() == 1; })) << how;
    EXPECT_FALSE(finished[0][0].toBool()) << how;
    EXPECT_TRUE(finished[0][1].toBool()) << how;
    EXPECT_EQ(finished[0][2].toString(), "stopped, nothing written") << how;
  }
}

// A window closed while its job runs: the dialog's end stops the job and waits for it.
TEST(BackgroundJob, DestroyingTheDialogStopsTheJobFirst) {
  std::atomic<bool> returned{false};
  {
    auto* job = new BackgroundJob(nullptr, "Long", [&](const JobReport&, const std::atomic<bool>& cancel) {
      while (!cancel.load()) std::this_thread::yield();
      // Stored just before the function returns, so finding it true after the delete shows that
      // the destructor waited for the job.
      returned.store(true);
      return JobResult{false, ""};
    });
    job->Start();
    delete job;
  }
  EXPECT_TRUE(returned.load());
  QTest::qWait(20);  // the job's last queued report finds no dialog and is dropped
}

// The Build Database command's job: files into the user's data folder with progress, a cancel
// that keeps only finished files, and a message that says where.
TEST(DatabaseBuildJob, BuildsIntoTheDataFolderAndACancelKeepsOnlyFinishedFiles) {
  testing::TempFolder data;
  // Copied into a string, because setenv may invalidate the pointer that getenv returned. An unset
  // variable and an empty one both become "" here.
  const std::string oldDataHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  // Must come before the jobs run, so that the files go to the temporary folder and not to the
  // user's own data.
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  const std::filesystem::path folder = data.path() / "korvel" / "db_dtw";

  QWidget parent;
  {
    BackgroundJob job(&parent, "Build", DatabaseBuildJob(3));
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.Start();
    // A real build: on a machine busy with other work it takes much longer than the usual bound.
    ASSERT_TRUE(WaitUntil([&] { return finished.size() == 1; }, 600));
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_EQ(finished[0][2].toString().toStdString(),
              "The endgame database is complete in " + folder.string() + ". It is used from the next start of the program.");
    EXPECT_EQ(job.progressBar()->value(), 1000);
    EXPECT_EQ(std::filesystem::file_size(folder / "db_03_(1K1C_1K0C)"), 26040u);
  }
  {
    // Removes the first build's files, so whatever is found below was written by the cancelled
    // one.
    std::filesystem::remove_all(folder);
    BackgroundJob job(&parent, "Build", DatabaseBuildJob(5));
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.Start();
    job.Cancel();
    ASSERT_TRUE(WaitUntil([&] { return finished.size() == 1; }));
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_TRUE(finished[0][1].toBool());
    EXPECT_TRUE(finished[0][2].toString().startsWith("Stopped. The files finished so far are kept in"));
    // The cancel follows Start at once, so the job may stop before it has even made the folder.
    if (std::filesystem::exists(folder)) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Looks the name up among the known files. Ending at kDtwFileCount means no match, so a
        // half-written file under another name fails here, and one under a proper name fails the
        // size check.
        int file = 0;
        while (file < kDtwFileCount && DtwFileName(file) != entry.path().filename().string()) ++file;
        ASSERT_LT(file, kDtwFileCount) << "a stray file: " << entry.path();
        EXPECT_EQ(entry.file_size(), DtwFileSize(file));
      }
    }
  }
  if (oldDataHome.empty())
    unsetenv("XDG_DATA_HOME");
  else
    setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
}

}  // namespace
}  // namespace korvel
