// The game session's clocks: one GameClock for the game's latest position, and the readings of
// both clocks at every position of the record, so that a game stepped back shows the time each
// side had there.
#include <algorithm>
#include <chrono>

#include "play/game_session.h"

namespace korvel {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void GameSession::StartClock(const TimeControl& control) {
  const double now = now_();
  clock_.Stop(now);
  clock_.Reset(control);
  readings_.clear();
  if (Timed()) readings_.assign(RecordedMoves() + 1, ClockReading{control.baseSeconds, control.baseSeconds});
  FollowClock();
}

double GameSession::TimeLeft(int side) const {
  if (!Timed()) return 0;
  // At the latest position the clocks are the live ones (a paused clock keeps what it used);
  // earlier, what they read when the position was reached.
  const double left = Ply() == RecordedMoves() ? clock_.Left(side, now_()) : readings_[Ply()][side & 1];
  return std::max(0.0, left);
}

ClockReading GameSession::ReadingAt(int ply) const {
  if (!Timed()) return {0, 0};
  return readings_[std::clamp(ply, 0, static_cast<int>(readings_.size()) - 1)];
}

void GameSession::HoldClock(bool held) {
  clockHeld_ = held;
  FollowClock();
}

void GameSession::FollowClock() {
  if (!Timed()) return;
  const double now = now_();
  const bool run = !clockHeld_ && Ply() == RecordedMoves() && !Finished();
  if (!run) {
    clock_.Stop(now);
    return;
  }
  if (clock_.Running() != shown_.sideToMove) clock_.Start(shown_.sideToMove, now);
}

void GameSession::PunchClock(int ply, int mover) {
  const double now = now_();
  if (ply == RecordedMoves()) {
    clock_.Stop(now);  // the live clocks: the mover's thinking time charged
  } else {
    // Played from a position stepped back to: the clocks go on from what they read there.
    clock_.SetLeft(kBlack, readings_[ply][kBlack]);
    clock_.SetLeft(kWhite, readings_[ply][kWhite]);
  }
  const double left = clock_.Left(mover, now);
  clock_.SetLeft(mover, left + clock_.Control().incrementSeconds);
  readings_.resize(ply + 1);
  readings_.push_back({clock_.Left(kBlack, now), clock_.Left(kWhite, now)});
}

bool GameSession::CheckFlag() {
  if (!Timed() || clock_.Running() < 0 || !clock_.FlagFallen(now_())) return false;
  const int side = clock_.Running();
  CancelRoute();  // a jump entered part of the way was not finished in time
  EndHere(PlayersEnd::kTime, side == kBlack ? GameResult::kWhiteWins : GameResult::kBlackWins);
  clock_.SetLeft(side, 0);
  return true;
}

}  // namespace korvel
