/*
 * Ties the controller's games to the window's clocks and to the player's record of results.
 * StartGame turns a dialog choice into a computer side, level and clock, and notes the new game's
 * number when the computer plays exactly one side. That number is the shared state: WatchRatedGame
 * clears it when the terms of the game change, and CountResult uses it up when the game ends, so a
 * game enters the record once at most. A counted result goes to the store and to the rating window
 * if there is one, and may lead to a question about the next level.
 */
#include "ui/window/play_tools.h"

#include <QResizeEvent>
#include <QSettings>
#include <QTimer>
#include <random>

#include "board/board.h"
#include "play/levels.h"
#include "ui/board/board_view.h"
#include "ui/game/game_controller.h"
#include "ui/panels/clock_faces.h"
#include "ui/panels/move_column.h"
#include "ui/panels/turn_text.h"
#include "ui/window/checkers_window.h"
#include "ui/window/rating_store.h"
#include "ui/window/rating_view.h"
#include "ui/window/window_memory.h"
#include "ui/window/window_services.h"

namespace korvel {

PlayTools::PlayTools(CheckersWindow& window, const WindowServices& services)
    : QObject(&window), window_(window), controller_(window.controller()), services_(services) {
  setObjectName("PlayTools");
  // The clock of the side at the board's top heads the move column, the other one ends it, each
  // next to its side's pieces.
  auto* top = new ClockFace(window.moveColumn());
  auto* bottom = new ClockFace(window.moveColumn());
  window.moveColumn()->Prepend(top);
  window.moveColumn()->Append(bottom);
  clocks_ = new ClockFaces(controller_, top, bottom, this);
  // Installed only after clocks_ is set, because eventFilter passes each resize of the view on to
  // it.
  window.view()->installEventFilter(this);
  // Without remembered settings results_ starts empty and lasts only as long as this object.
  if (services_.rememberSettings) results_ = LoadPlayerResults(*window_.memory()->OpenStore(), LevelCount());

  // The argument is the side whose time ran out, so the banner goes to the other one, 1 - side.
  // Should GameOver arrive for the same game too, CountResult finds ratedGame_ already 0 and adds
  // nothing.
  connect(&controller_, &GameController::FlagFell, this, [this](int side) {
    window_.view()->ShowBanner(1 - side, QString::fromStdString(WinsOnTime(side)));
    window_.UpdateStatus();
    CountResult();
  });
  connect(&controller_, &GameController::GameOver, this, &PlayTools::CountResult);
  connect(&controller_, &GameController::Resigned, this, &PlayTools::CountResult);
  connect(&controller_, &GameController::StateChanged, this, &PlayTools::WatchRatedGame);
  Follow();
}

bool PlayTools::eventFilter(QObject* watched, QEvent* event) {
  // The digits follow the board's size: the squares as the view is about to lay them out.
  if (event->type() == QEvent::Resize) {
    // Works on a copy with the size from the event: the filter runs before the view handles the
    // resize, so the view's own geometry is still the old one.
    BoardGeometry board = window_.view()->geometry;
    const QSize size = static_cast<QResizeEvent*>(event)->size();
    LayOutBoard(board, size.width(), size.height());
    clocks_->SetBoard(board.flipped, board.squareSize);
  }
  // The base class returns false, which lets the resize go on to the view.
  return QObject::eventFilter(watched, event);
}

void PlayTools::Follow() {
  const BoardGeometry& board = window_.view()->geometry;
  clocks_->SetBoard(board.flipped, board.squareSize);
}

// ---- New games --------------------------------------------------------------------------------

NewGameChoice PlayTools::DialogChoice() const {
  NewGameChoice choice = window_.memory()->LastChoice();
  // The colour the player has now, unless the last game's was drawn by lot and still holds.
  const int computer = controller_.ComputerSide();
  const bool againstOne = computer == kComputerBlack || computer == kComputerWhite;
  // If the last choice was kEither and the computer now plays one side, kEither stays, so the
  // dialog does not replace the draw by the colour it gave. If the computer has since been set to
  // both sides, the choice becomes kWatch.
  if (!(choice.colour == PlayerColour::kEither && againstOne)) {
    if (controller_.Analysing() || computer == kComputerNobody)
      choice.colour = PlayerColour::kTwoPlayers;
    else if (computer == kComputerBoth)
      choice.colour = PlayerColour::kWatch;
    else
      choice.colour = computer == kComputerWhite ? PlayerColour::kRed : PlayerColour::kWhite;
  }
  choice.level = controller_.Level();
  return choice;
}

void PlayTools::StartGame(const NewGameChoice& choice) {
  Board start;
  SetStartPosition(start);
  int computer = kComputerWhite;
  switch (choice.colour) {
    case PlayerColour::kRed:
      computer = kComputerWhite;
      break;
    case PlayerColour::kWhite:
      computer = kComputerBlack;
      break;
    case PlayerColour::kEither:
      computer = (std::random_device{}() & 1) ? kComputerWhite : kComputerBlack;
      break;
    case PlayerColour::kTwoPlayers:
      computer = kComputerNobody;
      break;
    case PlayerColour::kWatch:
      computer = kComputerBoth;
      break;
  }
  // Stored as chosen, not as drawn: after kEither the next dialog offers the draw again.
  window_.memory()->SetLastChoice(choice);
  // A level below 1 leaves the controller's level as it is, which is why ratedLevel_ is read back
  // from the controller further down.
  if (choice.level >= 1) controller_.SetLevel(choice.level);
  // Against one side of the computer from the start position, the game counts for the rating.
  ratedGame_ = 0;
  // ratedGame_ is 0 during the start, so WatchRatedGame ignores signals sent from inside it. The
  // number is read afterwards, when the controller has moved on to the new game.
  controller_.StartGame(start, computer, choice.control);
  if (computer == kComputerBlack || computer == kComputerWhite) {
    ratedGame_ = controller_.GameNumber();
    ratedComputer_ = computer;
    ratedLevel_ = controller_.Level();
  }
  window_.UpdateMenuMarks();
  Follow();
}

// ---- The player's results ---------------------------------------------------------------------

bool PlayTools::Rated() const { return ratedGame_ != 0 && ratedGame_ == controller_.GameNumber(); }

void PlayTools::WatchRatedGame() {
  if (!Rated()) return;
  // The loss is final: changing the level and then changing it back does not make the game count
  // again.
  if (controller_.ComputerSide() != ratedComputer_ || controller_.Level() != ratedLevel_ ||
      controller_.Analysing())
    ratedGame_ = 0;
}

// Reached from three signals, so it checks for itself that the game is still rated, is finished
// and has a result.
void PlayTools::CountResult() {
  WatchRatedGame();
  if (!Rated() || !controller_.Finished() || !controller_.game().result) return;
  ratedGame_ = 0;  // once
  const int player = 1 - ratedComputer_;
  const GameResult result = *controller_.game().result;
  // Both comparisons must agree for a win. With the player White and White winning, false == false
  // gives kWin; with the player White and Black winning, true == false gives kLoss.
  const Outcome outcome = result == GameResult::kDraw                                ? Outcome::kDraw
                          : (result == GameResult::kBlackWins) == (player == kBlack) ? Outcome::kWin
                                                                                     : Outcome::kLoss;
  AddResult(results_, ratedLevel_, outcome);
  SaveResults();
  if (ratingView_) ratingView_->ShowResults(results_, controller_.Level());
  const int next = SuggestedLevel(results_, LadderRatings(), ratedLevel_, LadderMeasured());
  if (next <= 0 || controller_.Level() != ratedLevel_) return;
  // After the banner has had its moment, the suggestion.
  QTimer::singleShot(0, this, [this, next, level = ratedLevel_] {
    const QString text =
        QString("That was a convincing run at level %1. Play level %2, %3, from the next game on?")
            .arg(level)
            .arg(next)
            .arg(LevelAt(next).name);
    if (services_.confirmBox(&window_, "Next Level", text)) {
      controller_.SetLevel(next);
      window_.UpdateMenuMarks();
      Q_EMIT Message(QString("Level %1, %2, from the next game on.").arg(next).arg(LevelAt(next).name));
    }
  });
}

void PlayTools::SaveResults() {
  if (!services_.rememberSettings) return;
  // A failed write only sends a message; results_ keeps the new result in memory.
  if (!SavePlayerResults(*window_.memory()->OpenStore(), results_))
    Q_EMIT Message("Couldn't write your results to " + window_.memory()->File() + ".");
}

void PlayTools::ShowRating() {
  // Created on first use and then reused; the QPointer turns null if the window is destroyed, and
  // the next call makes a new one.
  if (!ratingView_) ratingView_ = new RatingView(&window_);
  ratingView_->ShowResults(results_, controller_.Level());
  ratingView_->show();
  ratingView_->raise();
}

}  // namespace korvel
