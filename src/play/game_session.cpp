#include "play/game_session.h"

#include <algorithm>

#include "board/apply_move.h"
#include "board/movegen.h"

namespace korvel {

SessionRules WindowRules() { return SessionRules{GameEndRules{3, 80, 0}, {}}; }

GameSession::GameSession(SessionRules rules, ClockSource now)
    : rules_(std::move(rules)), record_(std::make_unique<GameRecord>()), now_(std::move(now)) {
  ResetGame(*record_);
  history_.Reset(record_->startPosition);
  shown_ = record_->startPosition;
}

void GameSession::NewGame(const Board& start) {
  StartGameFrom(*record_, start);
  history_.Reset(start);
  endedBy_ = PlayersEnd::kNone;
  entry_.Clear();
  // The same control, both clocks full again.
  clock_.Reset(clock_.Control());
  readings_.clear();
  if (Timed()) readings_.push_back({clock_.Control().baseSeconds, clock_.Control().baseSeconds});
  Show(0);
}

bool GameSession::Load(const GameRecord& record) {
  *record_ = record;
  history_.Reset(record.startPosition);
  endedBy_ = PlayersEnd::kNone;
  entry_.Clear();
  // A record keeps no clock readings: a loaded game is played on without a clock.
  clock_.Reset(TimeControl{});
  readings_.clear();
  bool sound = true;
  for (int i = 0; i < kMaxGameMoves && record.moves[i] != kNoMove; ++i) {
    MoveList moves;
    GenerateMoves(history_.At(i), moves);
    if (std::find(moves.moves, moves.moves + moves.count, record.moves[i]) == moves.moves + moves.count) {
      sound = false;  // a damaged record: what follows cannot be played
      break;
    }
    history_.Append(record.moves[i]);
  }
  const int kept = history_.LastPly();
  record_->moves[kept] = kNoMove;
  if (static_cast<int>(record_->moveComments.size()) > kept) record_->moveComments.resize(kept);
  if (!sound) {
    record_->result.reset();
    record_->tags.termination.clear();
  }
  // A game that a player or the clock ended says so in its Termination tag; its result tells
  // who won.
  if (record_->result) {
    endedBy_ = PlayersEndOf(record_->tags.termination);
    endedPly_ = kept;
    // A result that the last position does not give by the rules either: the game ended there
    // all the same, as its record says.
    const GameEnd rules = JudgeGame(history_.At(kept), history_.TimesSeen(kept), history_.QuietPlies(kept), kept,
                                    rules_.ends, rules_.database);
    if (endedBy_ == PlayersEnd::kNone && !rules.Over()) endedBy_ = PlayersEnd::kUnsaid;
  }
  Show(std::clamp(record.currentPly, 0, kept));
  return sound;
}

bool GameSession::IsLegal(Move move) const {
  if (move == kNoMove || entry_.InProgress()) return false;
  MoveList moves;
  GenerateMoves(shown_, moves);
  return std::find(moves.moves, moves.moves + moves.count, move) != moves.moves + moves.count;
}

void GameSession::Show(int ply) {
  record_->currentPly = ply;
  shown_ = history_.At(ply);
  judgedPly_ = -1;
  FollowClock();
}

void GameSession::GoToPly(int ply) {
  entry_.Clear();
  Show(std::clamp(ply, 0, RecordedMoves()));
}

void GameSession::CutAfterShown() {
  CancelRoute();
  const int ply = Ply();
  history_.CutAfter(ply);
  for (int i = ply; i < kGameSlots; ++i) record_->moves[i] = kNoMove;
  if (static_cast<int>(record_->moveComments.size()) > ply) record_->moveComments.resize(ply);
  record_->result.reset();
  record_->tags.termination.clear();
  if (Timed()) readings_.resize(ply + 1);
  FollowClock();
}

bool GameSession::NoteAnalysis(const GameRecord& analysed, const std::vector<AnnotatedMove>& moves) {
  return korvel::NoteAnalysis(*record_, analysed, moves);
}

// ---- The rules ----------------------------------------------------------------------------------

GameEnd GameSession::End() const {
  const int ply = Ply();
  if (judgedPly_ != ply) {
    const Board& position = history_.At(ply);
    judged_ = JudgeGame(position, history_.TimesSeen(ply), history_.QuietPlies(ply), ply, rules_.ends,
                        rules_.database);
    judgedPly_ = ply;
  }
  return judged_;
}

void GameSession::JudgeFrom(int ply) {
  history_.CountFrom(ply);
  judgedPly_ = -1;
}

// ---- Moves --------------------------------------------------------------------------------------

PlayResult GameSession::Play(Move move) {
  if (EndedBy() != PlayersEnd::kNone)
    return EndedBy() == PlayersEnd::kResignation ? PlayResult::kResigned : PlayResult::kEnded;
  // A move made after the flag fell (before anyone looked) does not count: the time had gone.
  if (CheckFlag()) return PlayResult::kFlagFell;
  if (!IsLegal(move)) return PlayResult::kNotLegal;
  if (RecordFull()) return PlayResult::kRecordFull;
  const int ply = Ply();
  if (Timed()) PunchClock(ply, shown_.sideToMove);
  history_.CutAfter(ply);
  AppendMove(*record_, move);
  history_.Append(move);
  endedBy_ = PlayersEnd::kNone;
  Show(ply + 1);
  // The result goes into the record, so that a saved or copied game carries it, and why.
  const GameEnd end = End();
  if (end.Over()) {
    record_->result = end.result;
    record_->tags.termination = RulesEndText(end);
  }
  return PlayResult::kPlayed;
}

StepResult GameSession::EnterStep(int from, int to, PlayResult* played) {
  if (EndedBy() != PlayersEnd::kNone) {
    if (played) *played = EndedBy() == PlayersEnd::kResignation ? PlayResult::kResigned : PlayResult::kEnded;
    return StepResult::kRefused;
  }
  const bool wasRouting = entry_.InProgress();
  const Board before = wasRouting ? entry_.Before() : shown_;
  Move completed = kNoMove;
  const StepResult step = entry_.Enter(shown_, from, to, completed);
  if (step != StepResult::kComplete) return step;
  shown_ = before;  // the move is played whole from the position before it
  const PlayResult result = Play(completed);
  if (played) *played = result;
  return result == PlayResult::kPlayed ? StepResult::kComplete : StepResult::kRefused;
}

std::vector<int> GameSession::NextLandings(int from) const {
  if (EndedBy() != PlayersEnd::kNone) return {};
  return entry_.NextLandings(shown_, from);
}

void GameSession::CancelRoute() {
  if (entry_.InProgress()) shown_ = entry_.Before();
  entry_.Clear();
}

// ---- Resignation, an agreed draw ---------------------------------------------------------------

void GameSession::EndHere(PlayersEnd end, GameResult result) {
  CutAfterShown();
  record_->result = result;
  record_->tags.termination = PlayersEndText(end);
  endedBy_ = end;
  endedPly_ = Ply();
  FollowClock();  // the game is over: the clocks stop
}

void GameSession::Resign(int side) {
  EndHere(PlayersEnd::kResignation, side == kBlack ? GameResult::kWhiteWins : GameResult::kBlackWins);
}

void GameSession::AgreeDraw() { EndHere(PlayersEnd::kAgreement, GameResult::kDraw); }

PlayersEnd GameSession::EndedBy() const {
  // Stepped back, or moves added since: that is not where the game ended.
  if (endedBy_ == PlayersEnd::kNone || Ply() != endedPly_ || RecordedMoves() != endedPly_ || !record_->result)
    return PlayersEnd::kNone;
  return endedBy_;
}

int GameSession::LoserByResult() const {
  if (!record_->result || *record_->result == GameResult::kDraw) return -1;
  return *record_->result == GameResult::kWhiteWins ? kBlack : kWhite;
}

int GameSession::ResignedSide() const {
  return EndedBy() == PlayersEnd::kResignation ? LoserByResult() : -1;
}

int GameSession::LostOnTimeSide() const { return EndedBy() == PlayersEnd::kTime ? LoserByResult() : -1; }

}  // namespace korvel
