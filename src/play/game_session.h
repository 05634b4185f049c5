#pragma once
// The game being played, apart from any window or engine: the game record and the position
// shown, the move being entered square by square, whose turn it is and what is legal, stepping
// back and forth, resignation, the game clocks, and the verdict of the rules. The window,
// selfplay, the match and the game analysis all play and replay their games here, so one place
// decides what a record means; each passes the rules it plays by.
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "board/board.h"
#include "board/game_end.h"
#include "board/move.h"
#include "game_records/game_analysis.h"
#include "game_records/game_record.h"
#include "game_records/termination.h"
#include "play/game_clock.h"
#include "play/move_entry.h"
#include "play/position_history.h"

namespace korvel {

struct SessionRules {
  GameEndRules ends;
  // Asked for a verdict on every position judged; empty: endings are played out.
  DatabaseVerdict database;
};

// The window's: the third time a position stands, or 80 plies without a capture or a man move,
// draw. No ply limit and no database: the players may play a won ending out.
SessionRules WindowRules();

enum class PlayResult {
  kPlayed,
  kNotLegal,    // not a legal move of the shown position (or a jump is being entered)
  kRecordFull,  // the record holds its 2,047 moves: a further one could be neither saved nor searched
  kResigned,    // the game ended by resignation at the shown position
  kEnded,       // the game ended at the shown position by a draw agreed or a flag
  kFlagFell,    // the mover's time ran out before this move: the game is lost on time now
};

// The time now, in seconds of a monotonic clock: what the game clocks read.
using ClockSource = std::function<double()>;
// The steady clock's seconds.
double SteadySeconds();

// Both clocks as they stood when a position was reached (Red's, White's time left).
using ClockReading = std::array<double, 2>;

class GameSession {
 public:
  explicit GameSession(SessionRules rules = WindowRules(), ClockSource now = SteadySeconds);
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // ---- The game ----
  // A fresh game from `start`.
  void NewGame(const Board& start);
  // The game of `record` (its moves checked once as they are replayed), shown at its current
  // ply. A record whose moves stop being legal is kept up to the last legal one: false then. A
  // record whose Termination tag tells of a resignation, an agreed draw or a flag, with its
  // result, ended that way at its last move.
  bool Load(const GameRecord& record);
  const GameRecord& Record() const { return *record_; }
  // The shown position, with a jump entered part of the way on it.
  const Board& Position() const { return shown_; }
  int Ply() const { return record_->currentPly; }
  int RecordedMoves() const { return history_.LastPly(); }
  // The position after `ply` moves of the record (0 to RecordedMoves()), whatever is shown.
  const Board& PositionAt(int ply) const { return history_.At(ply); }
  // The moves from the start position to the shown one: the root of a search of it.
  std::span<const Move> MovesToShown() const { return {record_->moves, static_cast<std::size_t>(Ply())}; }
  int SideToMove() const { return shown_.sideToMove; }
  bool IsLegal(Move move) const;
  // Shows the position after `ply` moves (clamped to the record); the moves after it stay.
  void GoToPly(int ply);
  // Forgets the moves after the shown position (a move taken back for good).
  void CutAfterShown();
  // Writes a finished analysis of `analysed` into the record (evaluations and comments); false,
  // with nothing written, when the record no longer holds the game analysed.
  bool NoteAnalysis(const GameRecord& analysed, const std::vector<AnnotatedMove>& moves);

  // ---- The rules ----
  // The verdict on the shown position (the rules, then a resignation is not among them).
  GameEnd End() const;
  // How often the shown position has stood, that time included.
  int TimesSeen() const { return history_.TimesSeen(Ply()); }
  // Repetitions and quiet plies count from ply `ply` on: the plies before it (a random opening)
  // are not the players' own. The ply limit still counts from the start position.
  void JudgeFrom(int ply);

  // ---- Moves ----
  // Plays a whole move at the shown position; the moves that followed it are cut off. When it
  // ends the game by the rules, the record carries the result.
  PlayResult Play(Move move);
  bool RecordFull() const { return Ply() >= kMaxGameMoves; }
  // A landing square for the piece on `from` (both bits): a multiple jump square by square.
  // kComplete: the whole move has been played (Play's outcome in `played` when given).
  StepResult EnterStep(int from, int to, PlayResult* played = nullptr);
  std::vector<int> NextLandings(int from) const;
  bool RouteInProgress() const { return entry_.InProgress(); }
  // Takes back a jump entered part of the way.
  void CancelRoute();

  // ---- Resignation, an agreed draw ----
  // `side` gives up at the shown position: the moves after it go, the record carries the result
  // and the Termination "resignation".
  void Resign(int side);
  // The players agree a draw at the shown position: the moves after it go, the record carries
  // 1/2-1/2 and the Termination "draw by agreement".
  void AgreeDraw();
  // How the game ended off the board when the shown position is where it ended so, else kNone.
  PlayersEnd EndedBy() const;
  // The side that resigned when the shown position is where the game ended that way, else -1.
  int ResignedSide() const;
  // The side whose flag fell when the shown position is where the game ended that way, else -1.
  int LostOnTimeSide() const;
  // Over by the rules, by a resignation, an agreed draw or the clock.
  bool Finished() const { return End().Over() || EndedBy() != PlayersEnd::kNone; }

  // ---- The clock ----
  // A game on time: both clocks start at the control's base, and the side to move's runs while
  // the game goes on at its latest position. Stepping back (or holding the clocks) pauses them,
  // and they show what they showed when the shown position was reached, as each move's readings
  // are kept; a move played from there goes on from those readings. A new game keeps the control
  // with both clocks at its base again; a loaded game has no clock. Untimed: no clock at all.
  void StartClock(const TimeControl& control);
  const TimeControl& Control() const { return clock_.Control(); }
  bool Timed() const { return clock_.Control().Timed(); }
  // `side`'s time left at the shown position, now (below 0 never: a fallen flag shows 0).
  double TimeLeft(int side) const;
  // The readings when the position after `ply` moves was reached (0 to RecordedMoves(); timed).
  ClockReading ReadingAt(int ply) const;
  // The side whose clock runs now, -1 when none does.
  int ClockRunning() const { return clock_.Running(); }
  // Holds both clocks (a position being set up) until released.
  void HoldClock(bool held);
  // Ends the game on time when the running side's flag has fallen: true when it did so now.
  bool CheckFlag();

 private:
  void Show(int ply);
  // The game ends at the shown position by `end` with `result`; the moves after it go.
  void EndHere(PlayersEnd end, GameResult result);
  // The side that lost by the record's result, -1 for a draw or none.
  int LoserByResult() const;
  // The clocks follow the shown position: running at the latest one while the game goes on.
  void FollowClock();
  // `mover` plays the move after `ply`: its time charged and its increment added, the readings
  // of the position the move reaches kept.
  void PunchClock(int ply, int mover);

  SessionRules rules_;
  std::unique_ptr<GameRecord> record_;  // 12 KB: off the caller's stack
  PositionHistory history_;
  Board shown_{};
  MoveEntry entry_;
  mutable int judgedPly_ = -1;  // the ply End() has judged, -1 for none since the last change
  mutable GameEnd judged_;
  // How the game ended off the board: valid only with the record ending at endedPly_ with a result.
  PlayersEnd endedBy_ = PlayersEnd::kNone;
  int endedPly_ = 0;

  ClockSource now_;
  GameClock clock_;                     // the clocks of the game's latest position
  std::vector<ClockReading> readings_;  // per ply 0 to RecordedMoves(), while timed
  bool clockHeld_ = false;
};

}  // namespace korvel
