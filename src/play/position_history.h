#pragma once
// The positions along a game and, for each, how often it has stood so far: kept a ply at a time
// as moves are added or cut, so that judging a position never replays the game.
//
// A position can only come round again while nothing irreversible happens (a man move or a
// capture changes the men for good), so the count of a new position is found by looking back
// over the plain king moves that led to it, not over the whole game.
#include <vector>

#include "board/board.h"
#include "board/move.h"

namespace korvel {

class PositionHistory {
 public:
  // The game starts again from `start`, with no moves, counted from its first ply.
  void Reset(const Board& start);
  // Adds the position that `move` (legal in the last position) leads to.
  void Append(Move move);
  // Forgets every position after ply `ply`.
  void CutAfter(int ply);
  // From now on only positions from ply `ply` on count: the plies before it are not the players'
  // own (a random opening), so neither their positions nor their quiet moves count against them.
  void CountFrom(int ply);

  // The number of moves held (the last ply).
  int LastPly() const { return static_cast<int>(entries_.size()) - 1; }
  const Board& At(int ply) const { return entries_[ply].position; }
  // How often the position of ply `ply` has stood since counting began, that time included.
  int TimesSeen(int ply) const { return entries_[ply].timesSeen; }
  // The plies since the last capture or man move that lead up to ply `ply`, counted plies only.
  int QuietPlies(int ply) const;

 private:
  struct Entry {
    Board position;
    int timesSeen;
    int quietPlies;  // since the last capture or man move of this game (the board's own count wraps)
  };
  // The count of ply `ply` from the latest earlier ply with the same position.
  int CountOf(int ply) const;

  std::vector<Entry> entries_;
  int countFrom_ = 0;
};

}  // namespace korvel
