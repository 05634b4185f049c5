#pragma once
// The window's game on the GUI thread: the game session (the record, the position shown, the
// move being entered, the rules' verdict) wired to the window's signals, what the computer plays,
// and the searches it asks the search service for, whose reports and answers are handed over to
// this thread. Every rule of the game is the session's; this class adds only who plays what and
// when the engine is asked. Every operation returns at once: a search is stopped by asking, never
// by waiting, and whatever a stopped search still sends carries an id that is no longer wanted
// and is dropped here.
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <thread>
#include <vector>

#include "board/board.h"
#include "board/game_end.h"
#include "board/move.h"
#include "game_records/game_analysis.h"
#include "game_records/game_record.h"
#include "play/game_clock.h"
#include "play/game_session.h"
#include "play/levels.h"
#include "search/search_report.h"
#include "search/search_service.h"

namespace korvel {

struct Engine;
class SearchLink;

// kComputerBoth: the computer plays itself, to be watched.
enum ComputerSide : int { kComputerBlack = 0, kComputerWhite = 1, kComputerNobody = 2, kComputerBoth = 3 };

// The time the game clocks read, and how many times faster than real time it runs (1 in play; a
// test or a demonstration may run the clocks faster, and the engine is then given its time in
// real seconds).
struct ClockTime {
  ClockSource now = SteadySeconds;
  double rate = 1;
};

// The analysis searches without end: to the deepest depth there is, with no time limit.
inline constexpr int kAnalysisDepth = 64;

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
  // The position shown: the one being set up in set-up mode, else the session's.
  const Board& board() const { return setupMode_ ? setupBoard_ : session_.Position(); }
  const GameRecord& game() const { return session_.Record(); }
  int ply() const { return session_.Ply(); }
  // Changes with every change of the shown position (a move, a step, a new game, set-up): what
  // was said of one position is told apart from what is said of the next, also at the same ply.
  std::uint64_t PositionSerial() const { return positionSerial_; }
  int RecordedMoves() const { return session_.RecordedMoves(); }
  // Counts the games on the board: a new game, a loaded or pasted one, or a set-up position
  // ending makes another, so that a game's end can be told from another game's.
  std::uint64_t GameNumber() const { return gameNumber_; }
  // A fresh game from `start` without a clock (the record restarts), or the given record shown
  // at its end. The computer keeps the side it plays; with `computerMayStart` it moves at once
  // when that side is to move, else it waits for GO (a position pasted or set up, a game loaded).
  void NewGame(const Board& start, bool computerMayStart = false);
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
  GameEnd End() const { return session_.End(); }
  // The side that resigned when the shown position is where the game ended that way, else -1.
  int ResignedSide() const { return session_.ResignedSide(); }
  // How the game ended off the board (resignation, agreement, time) when the shown position is
  // where it ended so; kNone otherwise.
  PlayersEnd EndedBy() const { return session_.EndedBy(); }
  int LostOnTimeSide() const { return session_.LostOnTimeSide(); }
  // Over by the rules, by a resignation, an agreed draw or on time: no more moves are entered here.
  bool Finished() const { return session_.Finished(); }
  // A fresh game from `start` with the computer on `computerSide` and the clocks of `control`
  // (untimed: the time per move); the computer moves at once when it is its turn.
  void StartGame(const Board& start, int computerSide, const TimeControl& control);

  // ---- The clocks (game_controller_clock.cpp) ----
  // Where the clocks read the time; before the first game.
  void SetClockTime(const ClockTime& time) { clockTime_ = time; }
  bool Timed() const { return session_.Timed(); }
  const TimeControl& Control() const { return session_.Control(); }
  // `side`'s time left at the shown position (see GameSession::TimeLeft).
  double TimeLeft(int side) const { return session_.TimeLeft(side); }
  int ClockRunning() const { return session_.ClockRunning(); }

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
  // The players agree a draw at the shown position: the record carries 1/2-1/2 and the reason.
  void AgreeDraw();
  // The side Resign gives up for: the player's against the computer, else the side to move's.
  int ResigningSide() const;

  // ---- Move entry ----
  // Enters the landing square `to` (a bit) for the piece on `from`; a multiple jump square by
  // square: kStep while the route goes on (the piece stands on `to`), kComplete when it is a
  // whole legal move, which is then played.
  StepResult EnterStep(int from, int to);
  bool RouteInProgress() const { return session_.RouteInProgress(); }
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
  // Done: ends set-up as EndSetup does, the player keeping the side they had; the computer plays
  // its own side when its turn comes, at once when it is the side to move.
  bool FinishSetup();

  // ---- The computer ----
  int ComputerSide() const { return computerSide_; }
  // The computer plays `side` (it plays both in kComputerBoth).
  bool ComputerPlays(int side) const { return computerSide_ == side || computerSide_ == kComputerBoth; }
  bool Analysing() const { return analysing_; }
  // The computer searches for a move it will play.
  bool Thinking() const { return waiting_ == Waiting::kMove; }
  // The computer will play without being asked again: it thinks, or its search waits for the
  // table being re-sized and starts again then.
  bool ComputerToMove() const { return Thinking() || resumeAfterTable_; }
  // A report or answer of the current search is still to come.
  bool Searching() const { return waiting_ != Waiting::kNothing; }
  bool TableBusy() const { return tableJobs_ > 0; }
  Move AnalysisMove() const { return analysisMove_; }
  // The computer's last move came out of the opening book, unsearched.
  bool LastMoveFromBook() const { return lastMoveFromBook_; }
  std::uint64_t CurrentSearchId() const { return waiting_ == Waiting::kNothing ? 0 : searchId_; }
  // The level of the ladder the computer plays its moves at (play/levels.h); the top one is the
  // full engine under the depth, time and clock chosen. Hints and analyses are always the full
  // engine's.
  int Level() const { return level_; }
  void SetLevel(int level);
  int DepthLimit() const { return depthLimit_; }
  // The depth the current mode searches to: the analysis's own, else the play limit.
  int SearchDepth() const { return analysing_ ? kAnalysisDepth : depthLimit_; }
  float TimeLimit() const { return timeLimit_; }
  int Threads() const { return threads_; }
  int HashMegabytes() const { return hashMegabytes_; }
  // How many of the best moves the analysis shows, 1 to kMaxSearchLines.
  int AnalysisLines() const { return analysisLines_; }

  void SetComputerSide(int side);
  void SetAnalysis(bool on);
  // The computer plays the side to move now (or, while it thinks, moves at once).
  void Go();
  void MoveNow();
  void SetDepthLimit(int plies);
  void SetTimeLimit(float seconds);
  void SetThreads(int threads);
  // A running analysis starts again with the new number of lines.
  void SetAnalysisLines(int lines);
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
  // `side`'s flag fell: the game is lost on time.
  void FlagFell(int side);
  // The clocks show another time (every tenth of a second while one runs).
  void ClockTicked();
  void HintReady(Move move);
  void Message(const QString& text);

 private:
  enum class Waiting { kNothing, kMove, kAnalysis, kHint };

  void Restart();    // after any change of the position: stop, search again
  void AfterMove();  // after a whole move of either side
  // After a move of the player's: the search the mode asks for, and the texts.
  void AfterPlayersMove();
  void MaybeSearch();  // starts the search the mode asks for, if none runs
  // The computer's move when it plays the side to move of a game that goes on (a new game, its
  // own move when it plays both sides): it plays once the engine is ready.
  void StartComputerIfItsTurn();
  void SubmitSearch(SearchMode mode, Waiting waiting);
  // Tells the player why a move could not be recorded, if it was for the record being full.
  void SayWhyRefused(PlayResult result);
  // The clock's timer runs while a clock does; ticks and flag falls follow.
  void FollowClock();
  void OnClockTick();
  // A flag fell (seen by the timer or by a move made too late).
  void OnFlagFell();
  // The game time of the side to move for the search, in real seconds.
  GameTime SearchGameTime() const;

  Engine& engine_;
  SearchLink& searches_;
  SearchService& service_;
  ClockTime clockTime_;
  GameSession session_;
  QTimer* clockTimer_ = nullptr;
  Board setupBoard_{};  // the position being set up

  bool engineReady_ = false;
  std::thread starter_;
  bool setupMode_ = false;
  int computerSide_ = kComputerWhite;
  bool analysing_ = false;
  int level_ = LevelCount();
  std::uint64_t gameSeed_ = 0;
  std::uint64_t gameNumber_ = 0;  // the levels' choices differ from game to game
  int depthLimit_ = 64;
  float timeLimit_ = 1.0f;
  int threads_ = 1;
  int analysisLines_ = 1;
  int hashMegabytes_ = 0;
  int tableJobs_ = 0;
  Waiting waiting_ = Waiting::kNothing;
  bool computerStartsWhenReady_ = false;
  bool resumeAfterTable_ = false;
  bool lastMoveFromBook_ = false;
  std::uint64_t positionSerial_ = 0;
  std::uint64_t searchId_ = 0;
  Move analysisMove_ = kNoMove;
  Move hintMove_ = kNoMove;
  SearchMemory nextMemory_ = SearchMemory::kForgetHistories;
};

}  // namespace korvel
