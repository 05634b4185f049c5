#include "ui/game/game_controller.h"

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "board/fen.h"
#include "play/levels.h"
#include "search/engine.h"
#include "ui/game/search_link.h"

namespace korvel {

GameController::GameController(Engine& engine, SearchLink& searches, QObject* parent)
    : QObject(parent),
      engine_(engine),
      searches_(searches),
      service_(searches.service()),
      session_(WindowRules(), [this] { return clockTime_.now(); }),
      clockTimer_(new QTimer(this)) {
  // A tenth of a second: the clock shows tenths under ten seconds, and a flag is seen as it falls.
  clockTimer_->setObjectName("GameClockTimer");
  clockTimer_->setInterval(50);
  connect(clockTimer_, &QTimer::timeout, this, &GameController::OnClockTick);
  // Reports and answers come from the link on this object's thread; those of other askers (a
  // job's) carry ids this controller never gave out and are dropped like those of old searches.
  connect(&searches, &SearchLink::Reported, this, &GameController::TakeReport);
  connect(&searches, &SearchLink::Answered, this, &GameController::TakeAnswer);
}

GameController::~GameController() {
  service_.Stop();
  if (starter_.joinable()) starter_.join();
}

void GameController::StartEngine() {
  if (engineReady_ || starter_.joinable()) return;
  starter_ = std::thread([this] {
    const bool ok = korvel::StartEngine(engine_);
    const QString failure = ok ? QString() : QString::fromUtf8(StartFailureText(engine_));
    QMetaObject::invokeMethod(
        this,
        [this, ok, failure] {
          if (starter_.joinable()) starter_.join();
          engineReady_ = ok;
          if (ok) {
            hashMegabytes_ = engine_.table.SizeMegabytes();
            depthLimit_ = engine_.settings.depthLimit;
            threads_ = engine_.settings.Threads.load();
          }
          Q_EMIT EngineStarted(ok, failure);
          Q_EMIT StateChanged();
          if (std::exchange(computerStartsWhenReady_, false)) StartComputerIfItsTurn();
          MaybeSearch();
        },
        Qt::QueuedConnection);
  });
}

// ---- The game ---------------------------------------------------------------------------------

void GameController::NewGame(const Board& start, bool computerMayStart) {
  StopSearch();
  setupMode_ = false;
  session_.HoldClock(false);
  session_.NewGame(start);
  session_.StartClock(TimeControl{});  // a pasted position has no clock: StartGame gives one
  ++gameNumber_;
  nextMemory_ = SearchMemory::kForgetHistories;
  // The side the user chose stays chosen: a new game changes the position, not the players.
  Restart();
  if (computerMayStart) StartComputerIfItsTurn();
}

void GameController::LoadGame(const GameRecord& record) {
  StopSearch();
  setupMode_ = false;
  session_.HoldClock(false);
  session_.Load(record);
  ++gameNumber_;
  nextMemory_ = SearchMemory::kForgetHistories;
  Restart();
}

void GameController::StartComputerIfItsTurn() {
  if (analysing_ || setupMode_ || Searching() || Finished() || !ComputerPlays(session_.SideToMove())) return;
  if (!engineReady_) {
    computerStartsWhenReady_ = true;  // the engine is still starting: it moves once it is ready
    return;
  }
  SubmitSearch(SearchMode::kPlay, Waiting::kMove);
  Q_EMIT StateChanged();
}

void GameController::GoToPly(int ply) {
  StopSearch();
  session_.GoToPly(ply);
  Restart();
}

bool GameController::AnnotateMoves(const GameRecord& analysed, const std::vector<AnnotatedMove>& moves) {
  if (!session_.NoteAnalysis(analysed, moves)) return false;
  Q_EMIT PositionChanged();
  return true;
}

void GameController::Retract() {
  // While the computer thinks it is its turn: the player's own last move is one ply back.
  const int back = Thinking() ? 1 : 2;
  GoToPly(session_.Ply() - back);
}

void GameController::Restart() {
  ++positionSerial_;
  session_.CancelRoute();
  hintMove_ = kNoMove;
  FollowClock();
  Q_EMIT PositionChanged();
  Q_EMIT StateChanged();
  MaybeSearch();
}

void GameController::AfterMove() {
  hintMove_ = kNoMove;
  FollowClock();
  Q_EMIT PositionChanged();
  if (session_.End().Over()) Q_EMIT GameOver(session_.End());
}

// ---- Move entry -------------------------------------------------------------------------------

StepResult GameController::EnterStep(int from, int to) {
  if (Thinking() || setupMode_) return StepResult::kRefused;
  const bool wasRouting = session_.RouteInProgress();
  PlayResult played = PlayResult::kNotLegal;
  const StepResult step = session_.EnterStep(from, to, &played);
  switch (step) {
    case StepResult::kStep:
      if (!wasRouting) {
        // The analysis (or the hint) of the position before the move ends with its first landing.
        if (analysing_ || HintPending()) StopSearch();
        hintMove_ = kNoMove;
      }
      Q_EMIT PositionChanged();
      break;
    case StepResult::kComplete:
      if (analysing_ || HintPending()) StopSearch();
      AfterPlayersMove();
      break;
    case StepResult::kRefused:
      if (played == PlayResult::kFlagFell) {
        OnFlagFell();
        break;
      }
      if (wasRouting && !session_.RouteInProgress()) Q_EMIT PositionChanged();  // the jump went back
      SayWhyRefused(played);
      break;
  }
  return step;
}

std::vector<int> GameController::NextLandings(int from) const {
  if (setupMode_) return {};
  return session_.NextLandings(from);
}

bool GameController::PlayMove(Move move) {
  if (Thinking() || setupMode_) return false;
  const PlayResult played = session_.Play(move);
  if (played != PlayResult::kPlayed) {
    if (played == PlayResult::kFlagFell)
      OnFlagFell();
    else
      SayWhyRefused(played);
    return false;
  }
  if (analysing_ || HintPending()) StopSearch();
  AfterPlayersMove();
  return true;
}

void GameController::AfterPlayersMove() {
  ++positionSerial_;
  AfterMove();
  StartComputerIfItsTurn();
  MaybeSearch();
  Q_EMIT StateChanged();
}

void GameController::SayWhyRefused(PlayResult result) {
  // Past the record's end a move could be shown but neither saved nor searched from.
  if (result == PlayResult::kRecordFull)
    Q_EMIT Message(QString("The game record is full (%1 moves): save it and start a new game.").arg(kMaxGameMoves));
}

// ---- Set-up -----------------------------------------------------------------------------------

void GameController::BeginSetup() {
  StopSearch();
  ++positionSerial_;
  session_.CancelRoute();
  hintMove_ = kNoMove;
  setupBoard_ = session_.Position();
  setupMode_ = true;
  session_.HoldClock(true);  // no clock runs while a position is set up
  FollowClock();
  Q_EMIT StateChanged();
  Q_EMIT PositionChanged();
}

void GameController::EditSetup(const Board& board) {
  if (!setupMode_) return;
  setupBoard_ = board;
  RecomputeDerived(setupBoard_);
  Q_EMIT PositionChanged();
}

bool GameController::EndSetup() {
  if (!setupMode_) return true;
  std::string problem;
  if (!PossiblePosition(setupBoard_, &problem, "Red")) {
    Q_EMIT Message(QString::fromStdString("No game can start from this position: " + problem +
                                          ". Change it, then GO."));
    return false;
  }
  setupMode_ = false;
  RecomputeDerived(setupBoard_);
  session_.HoldClock(false);
  session_.NewGame(setupBoard_);
  ++gameNumber_;
  nextMemory_ = SearchMemory::kForgetHistories;
  Restart();
  return true;
}

bool GameController::FinishSetup() {
  if (!setupMode_) return true;
  if (!EndSetup()) return false;
  StartComputerIfItsTurn();
  return true;
}

// ---- The computer -----------------------------------------------------------------------------

void GameController::SubmitSearch(SearchMode mode, Waiting waiting) {
  if (!engineReady_) return;  // the search follows once the engine has started
  SearchRequest request;
  request.id = searchId_ = searches_.NewId();
  request.start = session_.Record().startPosition;
  const std::span<const Move> played = session_.MovesToShown();
  request.moves.assign(played.begin(), played.end());
  if (mode == SearchMode::kAnalyse) {
    request.limits.depth = kAnalysisDepth;
    request.limits.seconds = kNoTimeLimit;
    request.lines = analysisLines_;
    // The book is for play: an analysis searches a book position like any other.
    request.book = false;
  } else {
    request.limits.depth = depthLimit_;
    request.limits.seconds = timeLimit_;
    // The computer's own move on time: the clock takes the place of the time per move.
    if (waiting == Waiting::kMove) request.limits.game = SearchGameTime();
  }
  request.limits.threads = threads_;
  request.mode = mode;
  request.memory = nextMemory_;
  // The computer's own moves are its level's; a hint or an analysis is the full engine's.
  if (waiting == Waiting::kMove)
    ApplyLevel(LevelAt(level_), gameSeed_ + 0x9E3779B97F4A7C15ull * session_.Ply(), request);
  if (!service_.Submit(request)) return;
  nextMemory_ = SearchMemory::kKeep;
  waiting_ = waiting;
  analysisMove_ = kNoMove;
  // Every search started is a change of what the computer does: the turn and the menus follow.
  Q_EMIT StateChanged();
}

void GameController::MaybeSearch() {
  if (!engineReady_ || setupMode_ || Searching() || session_.RouteInProgress()) return;
  if (analysing_) SubmitSearch(SearchMode::kAnalyse, Waiting::kAnalysis);
  Q_EMIT StateChanged();
}

void GameController::StopSearch() {
  analysisMove_ = kNoMove;
  computerStartsWhenReady_ = false;
  resumeAfterTable_ = false;
  if (waiting_ == Waiting::kNothing) return;
  service_.Stop();
  waiting_ = Waiting::kNothing;  // whatever it still sends is dropped
  Q_EMIT StateChanged();
}

void GameController::TakeReport(const SearchReport& report) {
  if (waiting_ == Waiting::kNothing || report.id != searchId_) return;  // an earlier search's
  if (waiting_ == Waiting::kAnalysis && report.move != kNoMove) analysisMove_ = report.move;
  Q_EMIT Reported(report);
}

void GameController::TakeAnswer(const SearchAnswer& answer) {
  if (waiting_ == Waiting::kNothing || answer.id != searchId_) return;  // an earlier search's
  const bool play = waiting_ == Waiting::kMove;
  const bool hint = waiting_ == Waiting::kHint;
  waiting_ = Waiting::kNothing;
  if (hint) {
    hintMove_ = session_.IsLegal(answer.move) ? answer.move : kNoMove;
    Q_EMIT HintReady(hintMove_);
  }
  if (!answer.error.empty()) Q_EMIT Message(QString::fromStdString("The engine refused the search: " + answer.error));
  if (play && answer.move != kNoMove) {
    const Board before = session_.Position();
    const PlayResult played = session_.Play(answer.move);
    if (played == PlayResult::kPlayed) {
      lastMoveFromBook_ = answer.fromBook;
      ++positionSerial_;
      Q_EMIT ComputerMoved(answer.move, before);
      AfterMove();
      StartComputerIfItsTurn();  // playing both sides, it goes on
    } else if (played == PlayResult::kFlagFell) {
      OnFlagFell();
    }
  }
  Q_EMIT StateChanged();
  MaybeSearch();
}

void GameController::SetComputerSide(int side) {
  // A search for a side the computer no longer plays is dropped, so the mark tells the truth.
  if (Thinking() && side != session_.SideToMove() && side != kComputerBoth) StopSearch();
  computerSide_ = side;
  // Playing both sides it starts at once: there is nobody else to move.
  if (side == kComputerBoth && !analysing_ && !setupMode_ && !Searching()) StartComputerIfItsTurn();
  Q_EMIT StateChanged();
}

void GameController::SetAnalysis(bool on) {
  if (analysing_ == on) return;
  StopSearch();
  analysing_ = on;
  if (on) computerSide_ = kComputerNobody;
  Q_EMIT StateChanged();
  MaybeSearch();
}

void GameController::Go() {
  const bool wasAnalysing = analysing_, wasSettingUp = setupMode_;
  if (!EndSetup()) return;
  if (wasAnalysing && wasSettingUp) return;  // ending the set-up restarted the analysis
  if (EndedBy() != PlayersEnd::kNone) {
    const char* how = EndedBy() == PlayersEnd::kResignation ? "by resignation"
                      : EndedBy() == PlayersEnd::kAgreement ? "in a draw agreed"
                      : EndedBy() == PlayersEnd::kTime      ? "on time"
                                                            : "as its record says";
    Q_EMIT Message(QString("The game is over: it ended %1. New Game starts another.").arg(how));
    return;
  }
  SetAnalysis(false);
  if (Thinking()) {
    MoveNow();
    return;
  }
  if (HintPending()) StopSearch();
  if (!engineReady_) {
    Q_EMIT Message("The engine is still starting; try again in a moment.");
    return;
  }
  // The computer takes over the side to move, and the menu says so (playing both, it goes on).
  if (computerSide_ != kComputerBoth) computerSide_ = session_.SideToMove();
  session_.CancelRoute();
  SubmitSearch(SearchMode::kPlay, Waiting::kMove);
  Q_EMIT PositionChanged();
  Q_EMIT StateChanged();
}

void GameController::MoveNow() {
  if (!Thinking()) return;
  SearchRequest hurry;
  hurry.id = searchId_;
  hurry.mode = SearchMode::kMoveNow;
  service_.Submit(hurry);
}

void GameController::SetDepthLimit(int plies) {
  depthLimit_ = plies;
  Q_EMIT StateChanged();
}

void GameController::SetTimeLimit(float seconds) {
  timeLimit_ = seconds;
  Q_EMIT StateChanged();
}

void GameController::SetThreads(int threads) {
  threads_ = ClampThreads(threads);
  // The helpers are started with each search, so a running analysis starts again to use them.
  if (analysing_ && Searching()) {
    StopSearch();
    MaybeSearch();
  }
  Q_EMIT StateChanged();
}

void GameController::SetAnalysisLines(int lines) {
  const int wanted = std::clamp(lines, 1, kMaxSearchLines);
  if (wanted == analysisLines_) return;
  analysisLines_ = wanted;
  if (analysing_) {
    StopSearch();
    MaybeSearch();
  }
  Q_EMIT StateChanged();
}

void GameController::ResizeHash(int megabytes) {
  if (!engineReady_) return;
  const bool resume = Thinking();
  const int old = hashMegabytes_;
  StopSearch();
  // The computer's search, stopped for the change, starts again on the same position once the
  // table is ready; anything else that stops the computer meanwhile (a step, a new game) drops it.
  resumeAfterTable_ = resume;
  ++tableJobs_;
  Q_EMIT Message(QString("Making the hash table %1 MB ...").arg(megabytes));
  Q_EMIT StateChanged();
  const bool posted = service_.ResizeTable(megabytes, [this, megabytes, old](bool resized, int size) {
    QMetaObject::invokeMethod(
        this,
        [this, megabytes, old, resized, size] {
          --tableJobs_;
          hashMegabytes_ = size;
          if (resized)
            Q_EMIT Message(QString("Hash table : %1 MB\n").arg(megabytes));
          else
            Q_EMIT Message(QString("Couldn't allocate a %1 MB hash table, so it's still %2 MB.\n").arg(megabytes).arg(old));
          if (std::exchange(resumeAfterTable_, false) && ComputerPlays(session_.SideToMove()) && !Searching())
            SubmitSearch(SearchMode::kPlay, Waiting::kMove);
          Q_EMIT StateChanged();
          MaybeSearch();
        },
        Qt::QueuedConnection);
  });
  if (!posted) {
    --tableJobs_;
    resumeAfterTable_ = false;
    Q_EMIT StateChanged();
  }
}

void GameController::ClearHash() {
  if (!engineReady_) return;
  StopSearch();
  service_.ClearTable();
  MaybeSearch();
}

// ---- Hint and resignation ----------------------------------------------------------------------

bool GameController::RequestHint() {
  QString refusal;
  if (!engineReady_)
    refusal = "The engine is still starting; try again in a moment.";
  else if (setupMode_)
    refusal = "No hint while setting up a position.";
  else if (Finished())
    refusal = "The game is over: there is no move to hint.";
  else if (Thinking())
    refusal = "The computer is thinking about its own move.";
  else if (analysing_)
    refusal = "The analysis already shows the best move as an arrow.";
  else if (session_.RouteInProgress())
    refusal = "Finish the jump first.";
  if (!refusal.isEmpty()) {
    Q_EMIT Message(refusal);
    return false;
  }
  if (HintPending()) return true;
  hintMove_ = kNoMove;
  SubmitSearch(SearchMode::kPlay, Waiting::kHint);
  Q_EMIT StateChanged();
  return HintPending();
}

void GameController::AgreeDraw() {
  if (setupMode_ || Finished()) return;
  StopSearch();
  session_.AgreeDraw();
  hintMove_ = kNoMove;
  Q_EMIT PositionChanged();
  Q_EMIT StateChanged();
}

int GameController::ResigningSide() const {
  const bool computerPlays = computerSide_ == kComputerBlack || computerSide_ == kComputerWhite;
  return computerPlays ? 1 - computerSide_ : session_.SideToMove();
}

void GameController::Resign() {
  if (setupMode_ || Finished()) return;
  StopSearch();
  const int side = ResigningSide();
  // The game ends at the shown position (a jump half entered is taken back): moves recorded
  // after it (the player stepped back) go.
  session_.Resign(side);
  hintMove_ = kNoMove;
  FollowClock();
  Q_EMIT PositionChanged();
  Q_EMIT Resigned(side);
  Q_EMIT StateChanged();
}

}  // namespace korvel
