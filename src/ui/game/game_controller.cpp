#include "ui/game/game_controller.h"

#include <QMetaObject>
#include <algorithm>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "game_records/move_path.h"
#include "search/engine.h"
#include "ui/game/search_link.h"

namespace korvel {

namespace {

// The window's draws: the third time a position stands, or 80 plies without a capture or a man
// move. No ply limit, and no database verdict: the players may play a won ending out.
constexpr GameEndRules kWindowRules{3, 80, 0};

// The landing squares (bits) of a move in order.
std::vector<int> LandingSquares(Move move) {
  const MovePath path = LandingPath(move);
  return std::vector<int>(path.bits, path.bits + path.count);
}

bool IsLegal(const Board& board, Move move) {
  MoveList moves;
  GenerateMoves(board, moves);
  for (int i = 0; i < moves.count; ++i)
    if (moves.moves[i] == move) return true;
  return false;
}

}  // namespace

GameController::GameController(Engine& engine, SearchLink& searches, QObject* parent)
    : QObject(parent), engine_(engine), searches_(searches), service_(searches.service()),
      game_(std::make_unique<GameRecord>()) {
  ResetGame(*game_);
  board_ = game_->startPosition;
  // Reports and answers come from the link on this object's thread; those of other askers (a
  // job's) carry ids this controller never gave out and are dropped like those of old searches.
  connect(&searches, &SearchLink::Reported, this, &GameController::TakeReport);
  connect(&searches, &SearchLink::Answered, this, &GameController::TakeAnswer);
  JudgePosition();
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
          MaybeSearch();
        },
        Qt::QueuedConnection);
  });
}

// ---- The game ---------------------------------------------------------------------------------

int GameController::RecordedMoves() const {
  int recorded = 0;
  while (recorded < kMaxGameMoves && game_->moves[recorded] != kNoMove) ++recorded;
  return recorded;
}

void GameController::ReplayTo(int ply) {
  game_->currentPly = std::max(0, ply);
  ReplayGame(*game_, board_, std::span<std::uint64_t>());
}

void GameController::ClearRoute() { route_.clear(); }

void GameController::JudgePosition() {
  // How often the shown position has stood since the game began, this time included.
  Board position = game_->startPosition;
  int seen = position.hashKey == board_.hashKey ? 1 : 0;
  for (int i = 0; i < game_->currentPly && game_->moves[i] != kNoMove; ++i) {
    ApplyMove(position, game_->moves[i]);
    if (position.hashKey == board_.hashKey) ++seen;
  }
  end_ = JudgeGame(board_, std::max(seen, 1), board_.quietKingMoves, game_->currentPly, kWindowRules);
}

void GameController::NewGame(const Board& start) {
  StopSearch();
  resignedSide_ = -1;
  setupMode_ = false;
  StartGameFrom(*game_, start);
  board_ = start;
  nextMemory_ = SearchMemory::kForgetHistories;
  if (!analysing_) computerSide_ = kComputerWhite;  // after a new game the computer plays White
  Restart();
}

void GameController::LoadGame(const GameRecord& record) {
  StopSearch();
  resignedSide_ = -1;
  setupMode_ = false;
  *game_ = record;
  ReplayTo(std::min(record.currentPly, kGameSlots));
  nextMemory_ = SearchMemory::kForgetHistories;
  if (!analysing_) computerSide_ = kComputerWhite;
  Restart();
}

void GameController::GoToPly(int ply) {
  StopSearch();
  ReplayTo(ply);
  Restart();
}

bool GameController::AnnotateMoves(const GameRecord& analysed, const std::vector<AnnotatedMove>& moves) {
  if (!NoteAnalysis(*game_, analysed, moves)) return false;
  Q_EMIT PositionChanged();
  return true;
}

void GameController::Retract() {
  // While the computer thinks it is its turn: the player's own last move is one ply back.
  const int back = Thinking() ? 1 : 2;
  GoToPly(game_->currentPly - back);
}

void GameController::Restart() {
  ClearRoute();
  hintMove_ = kNoMove;
  JudgePosition();
  Q_EMIT PositionChanged();
  Q_EMIT StateChanged();
  MaybeSearch();
}

void GameController::AfterMove() {
  ClearRoute();
  hintMove_ = kNoMove;
  JudgePosition();
  if (end_.Over() && game_->currentPly == RecordedMoves()) {
    // The result goes into the record, so a saved or copied game carries it.
    game_->result = end_.result;
  }
  Q_EMIT PositionChanged();
  if (end_.Over()) Q_EMIT GameOver(end_);
}

// ---- Move entry -------------------------------------------------------------------------------

std::vector<std::pair<Move, std::vector<int>>> GameController::MovesBeginningWith(
    int from, const std::vector<int>& landings) const {
  // A multiple jump entered part of the way is matched from the position before it.
  const Board& start = route_.empty() ? board_ : routeStart_;
  const int origin = route_.empty() ? from : routeFrom_;
  std::vector<std::pair<Move, std::vector<int>>> found;
  MoveList moves;
  GenerateMoves(start, moves);
  for (int i = 0; i < moves.count; ++i) {
    if (MoveFrom(moves.moves[i]) != origin) continue;
    std::vector<int> path = LandingSquares(moves.moves[i]);
    if (path.size() >= landings.size() && std::equal(landings.begin(), landings.end(), path.begin()))
      found.emplace_back(moves.moves[i], std::move(path));
  }
  return found;
}

StepResult GameController::EnterStep(int from, int to) {
  if (Thinking() || setupMode_ || ResignedSide() >= 0) return StepResult::kRefused;
  if (!route_.empty() && from != route_.back()) return StepResult::kRefused;
  std::vector<int> wanted = route_;
  wanted.push_back(to);
  Move complete = kNoMove;
  bool goesOn = false;
  for (const auto& [move, path] : MovesBeginningWith(from, wanted)) {
    if (path.size() == wanted.size()) {
      if (complete == kNoMove) complete = move;
    } else {
      goesOn = true;
    }
  }
  if (complete != kNoMove) {
    if (!route_.empty()) board_ = routeStart_;
    route_.clear();
    return PlayMove(complete) ? StepResult::kComplete : StepResult::kRefused;
  }
  if (!goesOn) return StepResult::kRefused;
  if (route_.empty()) {
    // The analysis (or the hint) of the position before the move ends with its first landing.
    if (analysing_ || HintPending()) StopSearch();
    hintMove_ = kNoMove;
    routeStart_ = board_;
    routeFrom_ = from;
  }
  route_.push_back(to);
  ApplyJumpStep(board_, from, to, PieceCodeAt(board_, from), board_.sideToMove);
  Q_EMIT PositionChanged();
  return StepResult::kStep;
}

std::vector<int> GameController::NextLandings(int from) const {
  std::vector<int> landings;
  if (setupMode_ || ResignedSide() >= 0 || (!route_.empty() && from != route_.back())) return landings;
  for (const auto& [move, path] : MovesBeginningWith(from, route_)) {
    if (path.size() <= route_.size()) continue;
    const int next = path[route_.size()];
    if (std::find(landings.begin(), landings.end(), next) == landings.end()) landings.push_back(next);
  }
  return landings;
}

bool GameController::PlayMove(Move move) {
  if (Thinking() || setupMode_ || !route_.empty() || ResignedSide() >= 0 || !IsLegal(board_, move)) return false;
  if (game_->currentPly >= kMaxGameMoves) {
    // Past the record's end a move could be shown but neither saved nor searched from.
    Q_EMIT Message(QString("The game record is full (%1 moves): save it and start a new game.").arg(kMaxGameMoves));
    return false;
  }
  if (analysing_ || HintPending()) StopSearch();
  ApplyMove(board_, move);
  AppendMove(*game_, move);
  AfterMove();
  if (!end_.Over() && computerSide_ == board_.sideToMove) SubmitSearch(SearchMode::kPlay, Waiting::kMove);
  MaybeSearch();
  Q_EMIT StateChanged();
  return true;
}

// ---- Set-up -----------------------------------------------------------------------------------

void GameController::BeginSetup() {
  StopSearch();
  ClearRoute();
  hintMove_ = kNoMove;
  setupMode_ = true;
  Q_EMIT StateChanged();
  Q_EMIT PositionChanged();
}

void GameController::EditSetup(const Board& board) {
  if (!setupMode_) return;
  board_ = board;
  RecomputeDerived(board_);
  Q_EMIT PositionChanged();
}

bool GameController::EndSetup() {
  if (!setupMode_) return true;
  std::string problem;
  if (!PossiblePosition(board_, &problem, "Red")) {
    Q_EMIT Message(QString::fromStdString("No game can start from this position: " + problem +
                                          ". Change it, then GO."));
    return false;
  }
  setupMode_ = false;
  resignedSide_ = -1;
  RecomputeDerived(board_);
  StartGameFrom(*game_, board_);
  nextMemory_ = SearchMemory::kForgetHistories;
  Restart();
  return true;
}

// ---- The computer -----------------------------------------------------------------------------

void GameController::SubmitSearch(SearchMode mode, Waiting waiting) {
  if (!engineReady_) return;  // the search follows once the engine has started
  SearchRequest request;
  request.id = searchId_ = searches_.NewId();
  request.start = game_->startPosition;
  request.moves.assign(game_->moves, game_->moves + game_->currentPly);
  if (mode == SearchMode::kAnalyse) {
    request.limits.depth = 64;
    request.limits.seconds = kNoTimeLimit;
  } else {
    request.limits.depth = depthLimit_;
    request.limits.seconds = timeLimit_;
  }
  request.limits.threads = threads_;
  request.mode = mode;
  request.memory = nextMemory_;
  if (!service_.Submit(request)) return;
  nextMemory_ = SearchMemory::kKeep;
  waiting_ = waiting;
  analysisMove_ = kNoMove;
}

void GameController::MaybeSearch() {
  if (!engineReady_ || setupMode_ || Searching() || !route_.empty()) return;
  if (analysing_) SubmitSearch(SearchMode::kAnalyse, Waiting::kAnalysis);
  Q_EMIT StateChanged();
}

void GameController::StopSearch() {
  analysisMove_ = kNoMove;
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
    hintMove_ = IsLegal(board_, answer.move) ? answer.move : kNoMove;
    Q_EMIT HintReady(hintMove_);
  }
  if (!answer.error.empty()) Q_EMIT Message(QString::fromStdString("The engine refused the search: " + answer.error));
  if (play && answer.move != kNoMove && IsLegal(board_, answer.move) && game_->currentPly < kMaxGameMoves) {
    const Board before = board_;
    ApplyMove(board_, answer.move);
    AppendMove(*game_, answer.move);
    Q_EMIT ComputerMoved(answer.move, before);
    AfterMove();
  }
  Q_EMIT StateChanged();
  MaybeSearch();
}

void GameController::SetComputerSide(int side) {
  // A search for a side the computer no longer plays is dropped, so the mark tells the truth.
  if (Thinking() && side != board_.sideToMove) StopSearch();
  computerSide_ = side;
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
  if (ResignedSide() >= 0) {
    Q_EMIT Message("The game is over: it ended by resignation. New Game starts another.");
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
  // The computer takes over the side to move, and the menu says so.
  computerSide_ = board_.sideToMove;
  ClearRoute();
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

void GameController::ResizeHash(int megabytes) {
  if (!engineReady_) return;
  const bool resume = Thinking();
  const int old = hashMegabytes_;
  StopSearch();
  ++tableJobs_;
  Q_EMIT Message(QString("Making the hash table %1 MB ...").arg(megabytes));
  Q_EMIT StateChanged();
  const bool posted = service_.ResizeTable(megabytes, [this, megabytes, old, resume](bool resized, int size) {
    QMetaObject::invokeMethod(
        this,
        [this, megabytes, old, resume, resized, size] {
          --tableJobs_;
          hashMegabytes_ = size;
          if (resized)
            Q_EMIT Message(QString("Hash table : %1 MB\n").arg(megabytes));
          else
            Q_EMIT Message(QString("Couldn't allocate a %1 MB hash table, so it's still %2 MB.\n").arg(megabytes).arg(old));
          Q_EMIT StateChanged();
          // The computer's search, stopped for the change, starts again on the same position.
          if (resume && computerSide_ == board_.sideToMove && !Searching()) SubmitSearch(SearchMode::kPlay, Waiting::kMove);
          MaybeSearch();
        },
        Qt::QueuedConnection);
  });
  if (!posted) {
    --tableJobs_;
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

int GameController::ResignedSide() const {
  if (resignedSide_ < 0 || game_->currentPly != resignedPly_ || RecordedMoves() != resignedPly_) return -1;
  const GameResult result = resignedSide_ == kBlack ? GameResult::kWhiteWins : GameResult::kBlackWins;
  return game_->result == result ? resignedSide_ : -1;
}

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
  else if (!route_.empty())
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

void GameController::Resign() {
  if (setupMode_ || Finished()) return;
  StopSearch();
  if (!route_.empty()) board_ = routeStart_;  // a jump half entered is taken back
  const bool computerPlays = computerSide_ == kComputerBlack || computerSide_ == kComputerWhite;
  const int side = computerPlays ? 1 - computerSide_ : board_.sideToMove;
  // The game ends at the shown position: moves recorded after it (the player stepped back) go.
  const int ply = game_->currentPly;
  for (int i = ply; i < kGameSlots; ++i) game_->moves[i] = kNoMove;
  game_->result = side == kBlack ? GameResult::kWhiteWins : GameResult::kBlackWins;
  resignedSide_ = side;
  resignedPly_ = ply;
  ClearRoute();
  hintMove_ = kNoMove;
  Q_EMIT PositionChanged();
  Q_EMIT Resigned(side);
  Q_EMIT StateChanged();
}

}  // namespace korvel
