#pragma once
// The window's game, apart from any widget: the game record and the position shown, the move
// being entered (a multiple jump is kept as a route until it is complete), what the computer
// plays, and the searches it asks the search service for. Every operation returns at once: a
// search is stopped by asking, never by waiting, and whatever a stopped search still sends
// carries an id that is no longer wanted and is dropped here.
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/game_end.h"
#include "board/move.h"
#include "game_records/game_analysis.h"
#include "game_records/game_record.h"
#include "search/search_report.h"
#include "search/search_service.h"

namespace korvel {

struct Engine;
class SearchLink;

enum ComputerSide : int { kComputerBlack = 0, kComputerWhite = 1, kComputerNobody = 2 };

// What entering one landing square did.
enum class StepResult { kRefused, kStep, kComplete };

class GameController : public QObject {
  Q_OBJECT
 public:
  // The searches go through `searches`, which the window shares with its jobs.
  GameController(Engine& engine, SearchLink& searches, QObject* parent = nullptr);
  ~GameController() override;

  // Starts the engine on a thread of its own; EngineReady follows on this object's thread. An
  // engine started before is ready at once.
  void StartEngine();
  bool EngineReady() const { return engineReady_; }

  // ---- The game ----
  const Board& board() const { return board_; }
  const GameRecord& game() const { return *game_; }
  int ply() const { return game_->currentPly; }
  int RecordedMoves() const;
  // A fresh game from `start` (the record restarts), or the given record shown at its end.
  void NewGame(const Board& start);
  void LoadGame(const GameRecord& record);
  // Shows the position after `ply` moves (clamped to the game); the moves after it stay recorded.
  void GoToPly(int ply);
  // Takes back the last two moves; while the computer thinks, stops it and takes back the
  // player's last move, so that it is the player's turn again.
  void Retract();
  // Writes a finished analysis of the game into the record (evaluations and comments, which a
  // Save keeps); false, with nothing written, when the record no longer holds the game analysed.
  bool AnnotateMoves(const GameRecord& analysed, const std::vector<AnnotatedMove>& moves);
  // The end the shown position has reached by the rules (no move, repetition, 80 plies).
  GameEnd End() const { return end_; }
  // The side that resigned when the shown position is where the game ended that way, else -1.
  int ResignedSide() const;
  // Over by the rules or by a resignation: no more moves are entered here.
  bool Finished() const { return end_.Over() || ResignedSide() >= 0; }

  // ---- Hint and resignation ----
  // Asks the engine for the side to move's best move within the play limits, without playing
  // it; HintReady follows. False (with a Message saying why) when no hint can be given now.
  bool RequestHint();
  // The hint for the shown position, kNoMove when there is none.
  Move HintMove() const { return hintMove_; }
  bool HintPending() const { return waiting_ == Waiting::kHint; }
  // The player gives up: the computer's side wins, or with two players the side to move loses.
  // The moves after the shown position go, and the record carries the result.
  void Resign();

  // ---- Move entry ----
  // Enters the landing square `to` (a bit) for the piece on `from`; a multiple jump square by
  // square: kStep while the route goes on (the piece stands on `to`), kComplete when it is a
  // whole legal move, which is then played.
  StepResult EnterStep(int from, int to);
  bool RouteInProgress() const { return !route_.empty(); }
  // The squares (bits) where the piece on `from` can land next: the first landings of its moves,
  // or in a multiple jump entered part of the way, the next landings of the route.
  std::vector<int> NextLandings(int from) const;
  // Plays a whole legal move of the side to move; false when it is not one.
  bool PlayMove(Move move);

  // ---- Set-up ----
  bool SetupMode() const { return setupMode_; }
  void BeginSetup();
  // Replaces the position being set up (derived fields recomputed).
  void EditSetup(const Board& board);
  // Makes the set-up position the start of a fresh game. False, with a Message, when no game can
  // start from it (more than 12 pieces of a side); set-up then goes on.
  bool EndSetup();

  // ---- The computer ----
  int ComputerSide() const { return computerSide_; }
  bool Analysing() const { return analysing_; }
  // The computer searches for a move it will play.
  bool Thinking() const { return waiting_ == Waiting::kMove; }
  // A report or answer of the current search is still to come.
  bool Searching() const { return waiting_ != Waiting::kNothing; }
  bool TableBusy() const { return tableJobs_ > 0; }
  Move AnalysisMove() const { return analysisMove_; }
  std::uint64_t CurrentSearchId() const { return waiting_ == Waiting::kNothing ? 0 : searchId_; }
  int DepthLimit() const { return depthLimit_; }
  float TimeLimit() const { return timeLimit_; }
  int Threads() const { return threads_; }
  int HashMegabytes() const { return hashMegabytes_; }

  void SetComputerSide(int side);
  void SetAnalysis(bool on);
  // The computer plays the side to move now (or, while it thinks, moves at once).
  void Go();
  void MoveNow();
  void SetDepthLimit(int plies);
  void SetTimeLimit(float seconds);
  void SetThreads(int threads);
  // The table is re-sized on the search thread; TableChanged follows.
  void ResizeHash(int megabytes);
  void ClearHash();
  // Stops whatever the computer is doing; its answer will be dropped.
  void StopSearch();

  // For the tests: handles a report or answer as if the search service had just sent it.
  void TakeReport(const SearchReport& report);
  void TakeAnswer(const SearchAnswer& answer);

 Q_SIGNALS:
  void EngineStarted(bool ok, const QString& failure);
  // The position or the record changed (a move, a step, a new game, set-up).
  void PositionChanged();
  // The computer played `move` from `before`; the position already holds it.
  void ComputerMoved(Move move, const Board& before);
  // A report of the current search.
  void Reported(const SearchReport& report);
  // What the computer does, its limits or the table changed: menus and texts follow.
  void StateChanged();
  // The shown position ends the game.
  void GameOver(const GameEnd& end);
  void Resigned(int side);
  void HintReady(Move move);
  void Message(const QString& text);

 private:
  enum class Waiting { kNothing, kMove, kAnalysis, kHint };

  void Restart();                 // after any change of the position: stop, judge, search again
  void AfterMove();               // after a whole move of either side
  void JudgePosition();           // sets end_ from the shown position and the record
  void MaybeSearch();             // starts the search the mode asks for, if none runs
  void SubmitSearch(SearchMode mode, Waiting waiting);
  void ReplayTo(int ply);
  void ClearRoute();
  // The legal moves of the piece on `from` (or of the jump being entered) whose landing squares
  // begin with `landings`, in generation order, each with all its landing squares.
  std::vector<std::pair<Move, std::vector<int>>> MovesBeginningWith(int from, const std::vector<int>& landings) const;

  Engine& engine_;
  SearchLink& searches_;
  SearchService& service_;
  std::unique_ptr<GameRecord> game_;
  Board board_{};
  GameEnd end_;
  // The move being entered: the position before it and the landing squares so far.
  Board routeStart_{};
  std::vector<int> route_;
  int routeFrom_ = 0;

  bool engineReady_ = false;
  std::thread starter_;
  bool setupMode_ = false;
  int computerSide_ = kComputerWhite;
  bool analysing_ = false;
  int depthLimit_ = 64;
  float timeLimit_ = 1.0f;
  int threads_ = 1;
  int hashMegabytes_ = 0;
  int tableJobs_ = 0;
  Waiting waiting_ = Waiting::kNothing;
  std::uint64_t searchId_ = 0;
  Move analysisMove_ = kNoMove;
  Move hintMove_ = kNoMove;
  int resignedSide_ = -1;  // valid only with the record ending at resignedPly_ with its result
  int resignedPly_ = 0;
  SearchMemory nextMemory_ = SearchMemory::kForgetHistories;
};

}  // namespace korvel
