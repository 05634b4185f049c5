#pragma once
// A move entered a landing square at a time, as a player does on the board: a plain move or a
// single jump is whole with its one landing, a multiple jump is a route that grows square by
// square until it is a whole legal move. The position before the move stays known, so that an
// unfinished route can be taken back.
#include <vector>

#include "board/board.h"
#include "board/move.h"

namespace korvel {

// What entering one landing square did.
enum class StepResult { kRefused, kStep, kComplete };

class MoveEntry {
 public:
  // True while a multiple jump has been entered part of the way.
  bool InProgress() const { return !route_.empty(); }
  // The position before the move being entered (valid while InProgress()).
  const Board& Before() const { return before_; }

  // Enters landing square `to` (a bit) for the piece on `from` of `shown` (the position with the
  // route so far on it). kStep: the route goes on, and `shown` now has the piece on `to`;
  // kComplete: `completed` is the whole legal move and the route is over (`shown` is not
  // changed: the caller plays the move on the position before it); kRefused: nothing changed.
  StepResult Enter(Board& shown, int from, int to, Move& completed);
  // The squares (bits) where the piece on `from` can land next.
  std::vector<int> NextLandings(const Board& shown, int from) const;
  // Forgets the route; the caller puts back Before() when one was in progress.
  void Clear() { route_.clear(); }

 private:
  struct Candidate {
    Move move;
    std::vector<int> landings;
  };
  // The legal moves of the piece on `from` (or of the jump being entered) whose landing squares
  // begin with `landings`, in generation order.
  std::vector<Candidate> MovesBeginningWith(const Board& shown, int from, const std::vector<int>& landings) const;

  Board before_{};
  int origin_ = 0;
  std::vector<int> route_;  // the landing squares entered so far
};

}  // namespace korvel
