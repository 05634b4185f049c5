// The window's game collections on Qt's offscreen platform: a collection opened in a background
// job, its window's list with the filter and the sort, a game put on the board from it (a refused
// one only named with its reason), the search for the board's position with the move each game
// played there, and the opening explorer beside the move list: its counts, its book moves, the
// ballot, and a click that plays a move. Pictures at 64 and 128 pixels a square for people to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "board/apply_move.h"
#include "book/opening_book.h"
#include "collections/explorer.h"
#include "game_records/legal_move_text.h"
#include "game_records/pdn_move_text.h"
#include "support/process.h"
#include "support/real_collections.h"
#include "ui/jobs/background_job.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/move_column.h"
#include "ui/panels/opening_explorer.h"
#include "ui/window/collection_games_model.h"
#include "ui/window/collection_tools.h"
#include "ui/window/collection_window.h"
#include "ui/window/game_files.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

const QString kSmall = QString(KORVEL_SOURCE_DIR) + "/tests/data/collections/small.pdn";

Move MoveNamed(const Board& board, const std::string& text) {
  Move move = kNoMove;
  std::string why;
  EXPECT_TRUE(FindLegalMove(board, text, move, why)) << text << ": " << why;
  return move;
}

// Each row of a list as its cells' texts joined by blanks.
std::vector<std::string> Rows(const QTreeWidget* list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
    rows.push_back(cells.join(' ').toStdString());
  }
  return rows;
}

// The game numbers of the table's rows, in order.
std::vector<int> Numbers(const CollectionGamesModel* model) {
  std::vector<int> numbers;
  for (int row = 0; row < model->rowCount(); ++row)
    numbers.push_back(static_cast<int>(model->GameOfRow(row)) + 1);
  return numbers;
}

class Collections : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<CheckersWindow>(engine, services);
    ASSERT_TRUE(window->Create());
    ASSERT_TRUE(WaitUntilReady(*window));
    window->controller().SetComputerSide(kComputerNobody);
    window->view()->animationSeconds = 0;
    tools().indexFolder = indexes.path().string();
    QApplication::processEvents();
  }
  void TearDown() override {
    window->controller().StopSearch();
    window.reset();
    RestoreEngineSettings();
  }

  CollectionTools& tools() { return *window->collectionTools(); }
  QString Status() const { return window->panel()->StatusText(); }

  // Opens the file through the menu's job and waits for it.
  bool OpenSmall() { return OpenFile(kSmall); }
  bool OpenFile(const QString& path) {
    tools().chooseFile = [path](QWidget*) { return path; };
    bool opened = false, done = false;
    const QMetaObject::Connection watch =
        QObject::connect(&tools(), &CollectionTools::collectionOpened, [&](bool ok, const QString&) {
          opened = ok;
          done = true;
        });
    tools().openAction()->trigger();
    EXPECT_NE(tools().openJob(), nullptr) << "the file is read in a job";
    if (tools().openJob()) {
      EXPECT_TRUE(tools().openJob()->progressBar()->isVisible());
    }
    const bool finished = QTest::qWaitFor([&] { return done; }, 60000);
    QObject::disconnect(watch);
    return finished && opened;
  }

  void PlayMoves(const std::vector<std::string>& moves) {
    for (const std::string& text : moves)
      ASSERT_TRUE(window->controller().PlayMove(MoveNamed(Shown(*window), text)));
  }

  // The window and, beside it, the collection window as tall as it, with squares of `squareSize`.
  void SaveScreens(const QString& name, int squareSize, CollectionWindow* list) {
    const int boardSide = 8 * squareSize + 40;
    window->resize(boardSide + window->moveColumn()->width() + tools().explorer()->width(),
                   window->menuBar()->height() + window->panel()->height() + boardSide);
    list->resize(1200, window->height());
    QApplication::processEvents();
    const QImage main = window->grab().toImage(), games = list->grab().toImage();
    QImage both(main.width() + games.width(), std::max(main.height(), games.height()), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, main);
    painter.drawImage(main.width(), 0, games);
    painter.end();
    QDir().mkpath(KORVEL_ARTEFACTS);
    both.save(QString(KORVEL_ARTEFACTS "/%1_%2.png").arg(name).arg(squareSize));
  }

  TempFolder indexes;
  WindowServices services = testing::TestServices();
  std::unique_ptr<CheckersWindow> window;
};

TEST_F(Collections, OpensInAJobAndListsEveryGameWithTheRefusedOnesAndWhy) {
  const int narrow = window->width();
  ASSERT_TRUE(OpenSmall());
  ASSERT_EQ(tools().CollectionCount(), 1u);
  CollectionWindow* list = tools().WindowAt(0);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->model()->rowCount(), 8);
  EXPECT_EQ(list->countLabel()->text().toStdString(),
            "8 games; 2 refused by the reader (in red, with the reason).");
  const QModelIndex note = list->model()->index(4, CollectionGamesModel::kNote);
  EXPECT_EQ(list->model()->data(note, Qt::DisplayRole).toString().toStdString(),
            "refused: line 33: move 2 (Black's), \"15-11\", isn't legal");
  EXPECT_TRUE(Status().startsWith("small.pdn: 8 games, 2 refused by the reader")) << Status().toStdString();
  // The explorer comes beside the move list, and the window grows by its width.
  EXPECT_TRUE(tools().explorer()->isVisible());
  EXPECT_TRUE(tools().explorerAction()->isChecked());
  EXPECT_EQ(window->width(), narrow + tools().explorer()->width());
  EXPECT_GE(tools().explorer()->geometry().left(), window->moveColumn()->geometry().right());
  // Opened again, the file's index is read back from the folder it was kept in.
  ASSERT_TRUE(OpenSmall());
  EXPECT_EQ(tools().CollectionCount(), 1u) << "one file, one collection";
  EXPECT_NE(Status().indexOf("position index read from the data folder"), -1) << Status().toStdString();
}

TEST_F(Collections, TheListFiltersAndSorts) {
  ASSERT_TRUE(OpenSmall());
  CollectionWindow* list = tools().WindowAt(0);
  list->playerEdit()->setText("ann");
  // The filter follows the fields a moment after the last key.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 5; }, 5000));
  EXPECT_EQ(Numbers(list->model()), (std::vector<int>{1, 2, 3, 4, 8}));
  EXPECT_EQ(list->countLabel()->text().left(29).toStdString(), "5 of 8 games pass the filter;");
  list->resultChoice()->setCurrentIndex(1);  // Red won
  EXPECT_EQ(Numbers(list->model()), (std::vector<int>{1, 4}));
  list->playerEdit()->clear();
  list->resultChoice()->setCurrentIndex(5);  // refused
  EXPECT_EQ(Numbers(list->model()), (std::vector<int>{5, 7}));
  list->resultChoice()->setCurrentIndex(0);
  list->eventEdit()->setText("spring");
  list->dateEdit()->setText("04.13");
  list->ApplyFilter();
  EXPECT_EQ(Numbers(list->model()), (std::vector<int>{4}));
  list->eventEdit()->clear();
  list->dateEdit()->clear();
  list->textEdit()->setText("25x18");
  list->ApplyFilter();
  EXPECT_EQ(Numbers(list->model()), (std::vector<int>{2, 3}));
  list->textEdit()->clear();
  list->ApplyFilter();
  list->table()->sortByColumn(CollectionGamesModel::kBlack, Qt::AscendingOrder);
  EXPECT_EQ(Numbers(list->model()), (std::vector<int>{1, 4, 8, 2, 3, 6, 5, 7}));
  list->table()->sortByColumn(CollectionGamesModel::kMoves, Qt::DescendingOrder);
  EXPECT_EQ(Numbers(list->model()), (std::vector<int>{1, 2, 8, 3, 4, 6, 5, 7}));
}

TEST_F(Collections, AGameGoesOntoTheBoardAndARefusedOneIsOnlyNamedWithItsReason) {
  ASSERT_TRUE(OpenSmall());
  CollectionWindow* list = tools().WindowAt(0);
  list->OpenRow(0);
  const GameRecord& game = Record(*window);
  EXPECT_EQ(window->controller().RecordedMoves(), 6);
  EXPECT_EQ(game.currentPly, 6);
  EXPECT_EQ(game.tags.black, "Ann Avery");
  EXPECT_FALSE(window->files()->Unsaved()) << "a game of a file is kept there";
  EXPECT_TRUE(Status().startsWith("Game 1 of small.pdn: Ann Avery - Bob Brook, Club night, 1-0"))
      << Status().toStdString();
  // A game refused for a move that isn't legal is offered up to that move: No keeps the board.
  std::vector<std::string> questions;
  services.confirmBox = [&](QWidget*, const QString& title, const QString&) {
    questions.push_back(title.toStdString());
    return false;
  };
  list->OpenRow(4);
  EXPECT_EQ(questions, std::vector<std::string>{"Load Part of the Game"});
  EXPECT_EQ(window->controller().RecordedMoves(), 6) << "the board keeps its game";
  EXPECT_EQ(
      Status().toStdString(),
      "Game 5 of small.pdn can't be put on the board: the reader refused it, line 33: move 2 (Black's), "
      "\"15-11\", isn't legal");
}

TEST_F(Collections, TheSearchListsTheGamesThatReachTheBoardsPositionWithTheMovePlayedThere) {
  ASSERT_TRUE(OpenSmall());
  PlayMoves({"11-15", "23-19"});
  tools().searchAction()->trigger();
  CollectionWindow* list = tools().WindowAt(0);
  ASSERT_TRUE(list->positionBox()->isChecked());
  CollectionGamesModel* model = list->model();
  EXPECT_EQ(Numbers(model), (std::vector<int>{1, 2}));
  auto next = [&](int row) {
    return model->data(model->index(row, CollectionGamesModel::kNext), Qt::DisplayRole)
        .toString()
        .toStdString();
  };
  EXPECT_EQ(next(0), "8-11");
  EXPECT_EQ(next(1), "9-13");
  EXPECT_FALSE(list->table()->isColumnHidden(CollectionGamesModel::kNext));
  EXPECT_EQ(list->countLabel()->text().left(40).toStdString(), "2 of 8 games reach the board's position;");
  list->reversedBox()->setChecked(true);
  EXPECT_EQ(Numbers(model), (std::vector<int>{1, 2, 6}));
  EXPECT_EQ(next(2), "24-20 (reversed)");
  // The search follows the board; the sixth game is the second's with the colours reversed.
  PlayMoves({"9-13"});
  EXPECT_EQ(Numbers(model), (std::vector<int>{2, 6}));
  // A game opened from the search is shown where it reached the position.
  list->OpenRow(0);
  EXPECT_EQ(Record(*window).currentPly, 3);
  EXPECT_EQ(window->controller().RecordedMoves(), 6);
  EXPECT_EQ(Numbers(model), (std::vector<int>{2, 6}));
  list->positionBox()->setChecked(false);
  EXPECT_EQ(model->rowCount(), 8);
  EXPECT_TRUE(list->table()->isColumnHidden(CollectionGamesModel::kNext));
}

TEST_F(Collections, TheExplorerCountsTheGamesMovesNamesTheBallotAndPlaysAClickedMove) {
  OpeningExplorer* explorer = tools().explorer();
  tools().explorerAction()->trigger();
  ASSERT_TRUE(explorer->isVisible());
  EXPECT_EQ(explorer->gamesLabel()->text().toStdString(),
            "Games: no collection open (Collections > Open Collection...)");
  // The book's moves are the engine's book's, each with its value for the side to move.
  std::vector<std::string> book;
  for (const BookChoice& choice : BookChoices(*engine.book, Shown(*window)))
    book.push_back(PdnMoveText(choice.move) + " " + (choice.value > 0 ? "+" : "") +
                   std::to_string(choice.value));
  EXPECT_FALSE(book.empty()) << "the built-in book knows the first move";
  EXPECT_EQ(Rows(explorer->bookList()), book);

  ASSERT_TRUE(OpenSmall());
  EXPECT_EQ(explorer->gamesLabel()->text().toStdString(), "Games: 4 reach this position");
  EXPECT_EQ(Rows(explorer->gamesList()),
            (std::vector<std::string>{"11-15 3 50% +1 =1 -1", "9-14 1 100% +1 =0 -0"}));
  EXPECT_EQ(explorer->ballotLabel()->text().toStdString(), "The game follows no three-move ballot.");

  // A click on a move plays it.
  QTreeWidget* games = explorer->gamesList();
  const QRect first = games->visualItemRect(games->topLevelItem(0));
  QTest::mouseClick(games->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
  ASSERT_EQ(window->controller().RecordedMoves(), 1);
  EXPECT_EQ(PdnMoveText(Record(*window).moves[0]), "11-15");
  EXPECT_EQ(Rows(explorer->gamesList()),
            (std::vector<std::string>{"23-19 2 25% +0 =1 -1", "22-18 1 100% +1 =0 -0"}));

  window->controller().NewGame(Shown(*window));  // a fresh game from here: no ballot
  window->controller().SetComputerSide(kComputerNobody);
  PlayMoves({"22-18", "15x22", "25x18"});
  EXPECT_EQ(explorer->gamesLabel()->text().toStdString(), "Games: 1 reaches this position, 1 ended here");
  EXPECT_TRUE(Rows(explorer->gamesList()).empty());

  Board start;
  SetStartPosition(start);
  window->controller().NewGame(start);
  window->controller().SetComputerSide(kComputerNobody);
  PlayMoves({"9-13", "22-17", "13x22"});
  EXPECT_EQ(explorer->ballotLabel()->text().toStdString(), "Ballot 4: 9-13 22-17 13x22");
  window->controller().GoToPly(1);
  EXPECT_EQ(explorer->ballotLabel()->text().toStdString(), "Ballot 4: 9-13 22-17 13x22")
      << "the game's ballot";

  // Hidden again, the window gives the room back.
  const int wide = window->width();
  tools().explorerAction()->trigger();
  EXPECT_FALSE(explorer->isVisible());
  EXPECT_EQ(window->width(), wide - explorer->width());
}

// After Red's first move: the book's answers and the games' beside the move list, the games that
// reach the position in the collection's window; then the whole list, its refused games in red.
TEST_F(Collections, PicturesOfTheExplorerAndTheCollectionWindow) {
  ASSERT_TRUE(OpenSmall());
  PlayMoves({"11-15"});
  tools().searchAction()->trigger();
  CollectionWindow* list = tools().WindowAt(0);
  list->reversedBox()->setChecked(true);
  for (const int size : {64, 128}) SaveScreens("collection_search", size, list);
  list->positionBox()->setChecked(false);
  list->table()->setColumnWidth(CollectionGamesModel::kEvent, 120);
  for (const int size : {64, 128}) SaveScreens("collection_list", size, list);
  for (const char* name :
       {"collection_search_64", "collection_search_128", "collection_list_64", "collection_list_128"})
    EXPECT_TRUE(QFile::exists(QString(KORVEL_ARTEFACTS "/%1.png").arg(name))) << name;
}

// Tinsley's 724 games, as people's files hold them, in the collection's window and the explorer:
// every game listed, the one the reader refuses in red with its reason; after 11-15 the explorer's
// counts of the games and of each move are those of the window's search, and the games of each
// move played there are as many as the search lists with it. Pictures at 64 and 128 pixels a
// square. Skipped where the file is absent.
TEST_F(Collections, TinsleysGamesInTheWindowAndTheExplorer) {
  const std::filesystem::path file = testing::RealCollections() / "cb_tinsley.pdn";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
  ASSERT_TRUE(OpenFile(QString::fromStdString(file.string())));
  CollectionWindow* list = tools().WindowAt(0);
  CollectionGamesModel* model = list->model();
  EXPECT_EQ(model->rowCount(), 724);
  EXPECT_EQ(list->countLabel()->text().toStdString(),
            "724 games; 1 refused by the reader (in red, with the reason).");
  int refusedRow = -1;
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->data(model->index(row, CollectionGamesModel::kNote), Qt::DisplayRole)
            .toString()
            .startsWith("refused"))
      refusedRow = row;
  ASSERT_EQ(refusedRow, 540);
  EXPECT_EQ(model->data(model->index(refusedRow, CollectionGamesModel::kBlack), Qt::ForegroundRole)
                .value<QBrush>()
                .color(),
            model->data(model->index(refusedRow, CollectionGamesModel::kNote), Qt::ForegroundRole)
                .value<QBrush>()
                .color());
  for (const int size : {64, 128}) SaveScreens("tinsley_list", size, list);

  PlayMoves({"11-15"});
  tools().searchAction()->trigger();
  ASSERT_TRUE(list->positionBox()->isChecked());
  std::map<std::string, int> searched;
  for (int row = 0; row < model->rowCount(); ++row)
    ++searched[model->data(model->index(row, CollectionGamesModel::kNext), Qt::DisplayRole)
                   .toString()
                   .toStdString()];
  ASSERT_GT(model->rowCount(), 50);
  OpeningExplorer* explorer = tools().explorer();
  EXPECT_EQ(explorer->gamesLabel()->text().toStdString(),
            "Games: " + std::to_string(model->rowCount()) + " reach this position");
  std::map<std::string, int> explored;
  for (int i = 0; i < explorer->gamesList()->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = explorer->gamesList()->topLevelItem(i);
    explored[item->text(0).toStdString()] = item->text(1).toInt();
  }
  EXPECT_EQ(explored, searched);
  for (const int size : {64, 128}) SaveScreens("tinsley_search", size, list);
}

}  // namespace
}  // namespace korvel
