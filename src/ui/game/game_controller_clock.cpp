// The game controller's clocks, its level and the games it starts: the clocks are the session's,
// and this side only runs a timer while one of them runs, to show the time and to see a flag fall.
#include <QTimer>
#include <algorithm>
#include <random>

#include "ui/game/game_controller.h"

namespace korvel {

void GameController::StartGame(const Board& start, int computerSide, const TimeControl& control) {
  StopSearch();
  setupMode_ = false;
  // A game against the computer ends the analysis; two players may go on analysing.
  if (computerSide != kComputerNobody) analysing_ = false;
  session_.HoldClock(false);
  session_.NewGame(start);
  ++gameNumber_;
  session_.StartClock(control);
  nextMemory_ = SearchMemory::kForgetHistories;
  computerSide_ = computerSide;
  gameSeed_ = (static_cast<std::uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
  Restart();
  StartComputerIfItsTurn();
  Q_EMIT StateChanged();
}

void GameController::FollowClock() {
  if (session_.ClockRunning() >= 0) {
    if (!clockTimer_->isActive()) clockTimer_->start();
  } else {
    clockTimer_->stop();
  }
  Q_EMIT ClockTicked();
}

void GameController::OnClockTick() {
  if (session_.CheckFlag()) {
    OnFlagFell();
    return;
  }
  Q_EMIT ClockTicked();
}

void GameController::OnFlagFell() {
  // The search for a move that can no longer be played ends; its answer is dropped.
  StopSearch();
  hintMove_ = kNoMove;
  FollowClock();
  Q_EMIT PositionChanged();
  if (session_.LostOnTimeSide() >= 0) Q_EMIT FlagFell(session_.LostOnTimeSide());
  Q_EMIT StateChanged();
}

void GameController::SetLevel(int level) {
  level_ = LevelAt(level).number;
  Q_EMIT StateChanged();
}

GameTime GameController::SearchGameTime() const {
  GameTime time;
  if (!session_.Timed()) return time;
  const int side = session_.SideToMove();
  const double rate = clockTime_.rate > 0 ? clockTime_.rate : 1;
  // Never 0 for the side to move: 0 would mean no clock at all.
  time.ownSeconds = std::max(0.001, session_.TimeLeft(side) / rate);
  time.opponentSeconds = session_.TimeLeft(1 - side) / rate;
  time.incrementSeconds = session_.Control().incrementSeconds / rate;
  return time;
}

}  // namespace korvel
