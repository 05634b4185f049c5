// Games against the levels: the New Game dialog's choices, the game it starts (the computer's
// colour, its level in the menu and in the saved game's tags, the clock), the level and the
// clock remembered between runs, and the player's results kept in the settings store through a
// damaged value and a restart, with the next level suggested after a convincing run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include "board/squares.h"
#include "play/levels.h"
#include "support/process.h"
#include "ui/panels/bottom_panel.h"
#include "ui/panels/clock_faces.h"
#include "ui/panels/move_column.h"
#include "ui/window/check_menu.h"
#include "ui/window/new_game_dialog.h"
#include "ui/window/play_tools.h"
#include "ui/window/rating_store.h"
#include "ui/window/rating_view.h"
#include "ui/window/window_memory.h"
#include "ui/window/window_settings.h"
#include "window_driver.h"

namespace korvel {
namespace {

using namespace korvel::testing;

int CellOfSquare(int square) { return CellOfBit(BitOfSquare(square)); }

// The window with its squares of `squareSize` and, when given, a dialog drawn over its middle.
void SaveScreen(CheckersWindow& window, QWidget* dialog, const QString& name, int squareSize) {
  const int boardSide = 8 * squareSize + 40;
  window.resize(boardSide + window.moveColumn()->width(),
                window.menuBar()->height() + window.panel()->height() + boardSide);
  QApplication::processEvents();
  ASSERT_EQ(window.view()->geometry.squareSize, squareSize);
  QImage shot = window.grab().toImage();
  if (dialog) {
    dialog->adjustSize();
    QApplication::processEvents();
    const QImage over = dialog->grab().toImage();
    QPainter painter(&shot);
    const QPoint at((shot.width() - over.width()) / 2, (shot.height() - over.height()) / 3);
    painter.fillRect(QRect(at, over.size()).adjusted(-2, -2, 2, 2), QColor(30, 30, 30));
    painter.drawImage(at, over);
  }
  QDir().mkpath(KORVEL_ARTEFACTS);
  shot.save(QString(KORVEL_ARTEFACTS "/%1_%2.png").arg(name).arg(squareSize));
}

class NewGameWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    services.clock.now = [this] { return now; };
    services.newGameDialog = [this](QWidget*, NewGameChoice& choice) {
      offered = choice;
      if (!answer) return false;
      choice = *answer;
      return true;
    };
  }
  void Open() {
    window = std::make_unique<CheckersWindow>(engine, services);
    ASSERT_TRUE(window->Create());
    ASSERT_TRUE(WaitUntilReady(*window));
    StartWithoutBook();
    window->menu()->actions().animationOff->trigger();
    window->menu()->actions().depths[0]->trigger();  // quick, whatever the level
    window->menu()->actions().times[0]->trigger();
    QApplication::processEvents();
  }
  void TearDown() override {
    if (window) window->controller().StopSearch();
    window.reset();
    RestoreEngineSettings();
  }
  void Remembering() {
    services.rememberSettings = true;
    services.settingsFile = QString::fromStdString((folder.path() / "korvel.conf").string());
  }
  void PlaySquares(int from, int to) {
    ClickCell(*window, CellOfSquare(from));
    ClickCell(*window, CellOfSquare(to));
  }

  double now = 100;
  std::optional<NewGameChoice> answer;
  NewGameChoice offered;
  TempFolder folder;
  WindowServices services = TestServices();
  std::unique_ptr<CheckersWindow> window;
};

TEST(NewGameDialog, OffersTheColourTheLevelAndTheClockAndReturnsWhatWasChosen) {
  NewGameChoice given;
  given.colour = PlayerColour::kWhite;
  given.level = 3;
  given.control = {300, 2};
  NewGameDialog dialog(nullptr, given);
  EXPECT_EQ(dialog.Choice(), given);
  EXPECT_EQ(dialog.levelBox()->count(), LevelCount());
  EXPECT_EQ(dialog.levelBox()->currentText(), LevelItemText(LevelAt(3)));
  EXPECT_EQ(dialog.clockBox()->currentText().toStdString(), "5 minutes each");
  EXPECT_EQ(dialog.incrementBox()->currentText().toStdString(), "2 s a move");
  EXPECT_FALSE(dialog.minutesBox()->isEnabled());
  EXPECT_NE(dialog.findChild<QLabel*>("NewGameLevelRecipe")->text().indexOf("depth 2"), -1);

  // Every preset of minutes and seconds, and a custom clock.
  const std::vector<int> minutes(std::begin(kGameMinutePresets), std::end(kGameMinutePresets));
  EXPECT_EQ(minutes, (std::vector<int>{1, 3, 5, 10, 30}));
  for (int i = 1; i <= 5; ++i) {
    dialog.clockBox()->setCurrentIndex(i);
    for (int j = 0; j < 3; ++j) {
      dialog.incrementBox()->setCurrentIndex(j);
      EXPECT_EQ(dialog.Choice().control, (TimeControl{minutes[i - 1] * 60.0, double(kIncrementPresets[j])}));
    }
  }
  dialog.clockBox()->setCurrentIndex(dialog.clockBox()->count() - 1);
  dialog.incrementBox()->setCurrentIndex(dialog.incrementBox()->count() - 1);
  ASSERT_TRUE(dialog.minutesBox()->isEnabled());
  ASSERT_TRUE(dialog.secondsBox()->isEnabled());
  dialog.minutesBox()->setValue(7.5);
  dialog.secondsBox()->setValue(3);
  EXPECT_EQ(dialog.Choice().control, (TimeControl{450, 3}));
  // No clock: the time per move, and the increment has nothing to add to.
  dialog.clockBox()->setCurrentIndex(0);
  EXPECT_FALSE(dialog.Choice().control.Timed());
  EXPECT_FALSE(dialog.incrementBox()->isEnabled());
  dialog.colourBox()->setCurrentIndex(static_cast<int>(PlayerColour::kTwoPlayers));
  EXPECT_FALSE(dialog.levelBox()->isEnabled());
  EXPECT_EQ(dialog.Choice().colour, PlayerColour::kTwoPlayers);

  // A clock that is no preset opens as the custom one.
  given.control = {420, 1.5};
  NewGameDialog custom(nullptr, given);
  EXPECT_EQ(custom.clockBox()->currentText().toStdString(), "Custom");
  EXPECT_EQ(custom.Choice().control, (TimeControl{420, 1.5}));
}

TEST_F(NewGameWindow, PlayingWhiteAgainstALevelTheComputerOpensAndItsLevelIsNamedInTheGame) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // The dialog opens with what the player has now: Red against the full engine, no clock.
  answer = NewGameChoice{PlayerColour::kWhite, 2, {180, 2}};
  window->menu()->actions().newGame->trigger();
  EXPECT_EQ(offered.colour, PlayerColour::kRed);
  EXPECT_EQ(offered.level, LevelCount());
  EXPECT_FALSE(offered.control.Timed());
  // The computer plays Red, at level 2, and moves first (the board stays as Options has it).
  EXPECT_EQ(window->controller().ComputerSide(), kComputerBlack);
  EXPECT_EQ(window->controller().Level(), 2);
  EXPECT_FALSE(window->view()->geometry.flipped);
  EXPECT_TRUE(window->menu()->actions().levels[1]->isChecked());
  QDir().mkpath(KORVEL_ARTEFACTS);
  window->menu()->actions().levelMenu->grab().save(KORVEL_ARTEFACTS "/level_menu.png");
  EXPECT_EQ(window->menu()->actions().levelMenu->title().toStdString(),
            "Le&vel : 2 " + std::string(LevelAt(2).name));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->controller().RecordedMoves() == 1; }, 20000));
  EXPECT_TRUE(window->playTools()->Rated());
  // White's clock runs, at the top of the column beside White's pieces; flipped, it goes below.
  EXPECT_EQ(window->controller().ClockRunning(), kWhite);
  EXPECT_EQ(window->playTools()->clocks()->top(), window->playTools()->clocks()->FaceOf(kWhite));
  window->menu()->actions().flipBoard->trigger();
  EXPECT_EQ(window->playTools()->clocks()->bottom(), window->playTools()->clocks()->FaceOf(kWhite));
  EXPECT_TRUE(window->playTools()->clocks()->bottom()->RunningShown());
  window->menu()->actions().flipBoard->trigger();
  // The saved game carries the level as Red's (Black's) player.
  const std::string path = (folder.path() / "level.pdn").string();
  services.fileDialog = [&](QWidget*, bool save, const QString&, const QString&) {
    EXPECT_TRUE(save);
    return QString::fromStdString(path);
  };
  window->menu()->actions().saveGame->trigger();
  const std::string pdn = ReadWholeFile(path);
  EXPECT_NE(pdn.find("[Black \"Korvel level 2\"]\r\n[White \"Player\"]"), std::string::npos) << pdn;

  // A level chosen in the menu during the game plays from the next move, and the game no longer
  // counts for the rating.
  window->menu()->actions().levels[4]->trigger();
  EXPECT_EQ(window->controller().Level(), 5);
  EXPECT_FALSE(window->playTools()->Rated());
  // The next New Game offers White (the player's colour now) and the level now chosen.
  answer.reset();
  window->menu()->actions().newGame->trigger();
  EXPECT_EQ(offered.colour, PlayerColour::kWhite);
  EXPECT_EQ(offered.level, 5);
  EXPECT_EQ(offered.control, (TimeControl{180, 2}));
  EXPECT_EQ(window->controller().RecordedMoves(), 1);  // cancelled: the game stays

  for (const int size : {64, 128}) {
    NewGameDialog dialog(window.get(), offered);
    dialog.show();
    ASSERT_NO_FATAL_FAILURE(SaveScreen(*window, &dialog, "new_game_dialog", size));
  }
}

TEST_F(NewGameWindow, TheLevelAndTheClockAreRememberedAndADamagedValueGivesTheDefault) {
  Remembering();
  ASSERT_NO_FATAL_FAILURE(Open());
  answer = NewGameChoice{PlayerColour::kEither, 4, {600, 5}};
  window->menu()->actions().newGame->trigger();
  window->close();
  window.reset();
  {
    QSettings store(services.settingsFile, QSettings::IniFormat);
    const WindowSettings saved = LoadWindowSettings(store);
    EXPECT_EQ(saved.ladderLevel, 4);
    EXPECT_EQ(saved.colour, PlayerColour::kEither);
    EXPECT_EQ(saved.clock, (TimeControl{600, 5}));
  }
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(window->controller().Level(), 4);
  EXPECT_TRUE(window->menu()->actions().levels[3]->isChecked());
  const NewGameChoice offered = window->playTools()->DialogChoice();
  EXPECT_EQ(offered.level, 4);
  EXPECT_EQ(offered.control, (TimeControl{600, 5}));
  // The window opens untimed: the clock is the New Game dialog's.
  EXPECT_FALSE(window->controller().Timed());
  window->close();
  window.reset();

  const struct {
    const char* key;
    std::vector<const char*> bad;
  } damaged[] = {
      {"play/level", {"ten", "0", "99", "-3", "", "4.5"}},
      {"play/colour", {"red", "5", "-1", "", "1.0"}},
      {"play/clock", {"ten", "0", "-3", "", "60+x", "60+-1", "+5"}},
  };
  for (const auto& [key, values] : damaged)
    for (const char* bad : values) {
      QSettings store(services.settingsFile, QSettings::IniFormat);
      store.setValue("play/level", 4);
      store.setValue("play/colour", 2);
      store.setValue("play/clock", "600+5");
      store.setValue(key, bad);
      store.sync();
      const WindowSettings read = LoadWindowSettings(store);
      const std::string what = std::string(key) + "=" + bad;
      EXPECT_EQ(read.ladderLevel, key == std::string("play/level") ? LevelCount() : 4) << what;
      EXPECT_EQ(read.colour, key == std::string("play/colour") ? PlayerColour::kRed : PlayerColour::kEither)
          << what;
      EXPECT_EQ(read.clock, (key == std::string("play/clock") ? TimeControl{} : TimeControl{600, 5})) << what;
    }
}

TEST(RatingStore, ADamagedValueGivesItsDefaultAndTheRestIsKept) {
  TempFolder folder;
  const QString file = QString::fromStdString((folder.path() / "korvel.conf").string());
  PlayerResults results;
  AddResult(results, 2, Outcome::kWin);
  AddResult(results, 2, Outcome::kLoss);
  AddResult(results, 3, Outcome::kDraw);
  results.levels.resize(LevelCount());
  {
    QSettings store(file, QSettings::IniFormat);
    ASSERT_TRUE(SavePlayerResults(store, results));
  }
  {
    QSettings store(file, QSettings::IniFormat);
    EXPECT_EQ(LoadPlayerResults(store, LevelCount()), results);
    store.setValue("rating/level2", "1-x-1");
    store.setValue("rating/level3", "0-1-99999999");
    store.setValue("rating/level4", "1-2");
    store.setValue("rating/level5", "-1-0-0");
    store.setValue("rating/recent", "2W zz 99L 3Q 3 W 3D");
    store.sync();
  }
  QSettings store(file, QSettings::IniFormat);
  const PlayerResults read = LoadPlayerResults(store, LevelCount());
  ASSERT_EQ(static_cast<int>(read.levels.size()), LevelCount());
  for (int level = 1; level <= LevelCount(); ++level)
    EXPECT_EQ(read.levels[level - 1], LevelScore{}) << level;
  EXPECT_EQ(read.recent, (std::vector<RecentResult>{{2, Outcome::kWin}, {3, Outcome::kDraw}}));
}

TEST_F(NewGameWindow, FinishedGamesAgainstALevelCountThroughARestartAndAConvincingRunSuggestsTheNext) {
  Remembering();
  {
    // Two wins at level 2 from an earlier run, and a damaged count at level 1.
    QSettings store(services.settingsFile, QSettings::IniFormat);
    store.setValue("rating/level2", "2-0-0");
    store.setValue("rating/level1", "lots");
    store.setValue("rating/recent", "2W 2W");
  }
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_EQ(window->playTools()->Results().levels[1], (LevelScore{2, 0, 0}));
  EXPECT_EQ(window->playTools()->Results().levels[0], LevelScore{});

  // A game given up counts as a loss; one left for another game does not count.
  int asked = 0;
  services.confirmBox = [&](QWidget*, const QString& title, const QString& text) {
    if (title == "Resign") return true;
    ++asked;
    EXPECT_EQ(title.toStdString(), "Next Level");
    EXPECT_NE(text.indexOf("level 3"), -1) << text.toStdString();
    return true;
  };
  answer = NewGameChoice{PlayerColour::kRed, 2, {}};
  window->menu()->actions().newGame->trigger();
  ASSERT_TRUE(window->playTools()->Rated());
  window->menu()->actions().resign->trigger();
  EXPECT_EQ(window->playTools()->Results().levels[1], (LevelScore{2, 0, 1}));
  window->menu()->actions().newGame->trigger();
  PlaySquares(11, 15);
  ASSERT_TRUE(WaitUntilIdle(*window));
  window->menu()->actions().newGame->trigger();  // abandoned
  EXPECT_EQ(window->playTools()->Results().Games(), 3);

  // Three wins in a row after the loss: each time the computer's flag falls before its reply is
  // played (the clock has moved on by the time the reply comes in).
  for (int game = 0; game < 3; ++game) {
    answer = NewGameChoice{PlayerColour::kRed, 2, {30, 0}};
    window->menu()->actions().newGame->trigger();
    PlaySquares(11, 15);
    ASSERT_EQ(window->controller().RecordedMoves(), 1);
    now += 31;  // White's thirty seconds gone before its reply
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->controller().LostOnTimeSide() == kWhite; }, 5000)) << game;
    EXPECT_EQ(window->moveColumn()->TurnTextShown().toStdString(), "Red wins on time\nWhite lost on time");
  }
  QApplication::processEvents();
  EXPECT_EQ(window->playTools()->Results().levels[1], (LevelScore{5, 0, 1}));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(window->controller().Level(), 3);

  window->menu()->actions().rating->trigger();
  RatingView* view = window->playTools()->ratingView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->isVisible());
  EXPECT_EQ(view->table()->rowCount(), LevelCount());
  EXPECT_EQ(view->table()->item(1, 2)->text().toStdString(), "6");  // games
  EXPECT_EQ(view->table()->item(1, 3)->text().toStdString(), "5");  // wins
  EXPECT_EQ(view->table()->item(1, 5)->text().toStdString(), "1");  // losses
  EXPECT_EQ(view->table()->item(1, 6)->text().toStdString(), "83%");
  EXPECT_NE(view->summary()->text().indexOf("6 rated games"), -1) << view->summary()->text().toStdString();
  for (const int size : {64, 128}) ASSERT_NO_FATAL_FAILURE(SaveScreen(*window, view, "rating_view", size));
  window->close();
  window.reset();

  // The next run reads them back.
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(window->playTools()->Results().levels[1], (LevelScore{5, 0, 1}));
  EXPECT_EQ(window->playTools()->Results().recent.size(), 6u);
}

}  // namespace
}  // namespace korvel
