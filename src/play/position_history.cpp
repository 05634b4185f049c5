#include "play/position_history.h"

#include <algorithm>

#include "board/apply_move.h"

namespace korvel {

void PositionHistory::Reset(const Board& start) {
  entries_.assign(1, Entry{start, 1, 0});
  countFrom_ = 0;
}

void PositionHistory::Append(Move move) {
  Entry next = entries_.back();
  const bool irreversible = ApplyMove(next.position, move);
  next.quietPlies = irreversible ? 0 : next.quietPlies + 1;
  entries_.push_back(next);
  entries_.back().timesSeen = CountOf(LastPly());
}

void PositionHistory::CutAfter(int ply) {
  if (ply >= 0 && ply < LastPly()) entries_.resize(ply + 1);
}

void PositionHistory::CountFrom(int ply) {
  countFrom_ = std::clamp(ply, 0, LastPly());
  for (int i = countFrom_; i <= LastPly(); ++i) entries_[i].timesSeen = CountOf(i);
}

int PositionHistory::QuietPlies(int ply) const {
  return std::max(0, std::min(entries_[ply].quietPlies, ply - countFrom_));
}

int PositionHistory::CountOf(int ply) const {
  // Only the plies since the last irreversible move can hold the same position; the latest of
  // them that does already counts every earlier one.
  const int lowest = std::max(ply < countFrom_ ? 0 : countFrom_, ply - entries_[ply].quietPlies);
  const std::uint64_t key = entries_[ply].position.hashKey;
  for (int j = ply - 1; j >= lowest; --j)
    if (entries_[j].position.hashKey == key) return entries_[j].timesSeen + 1;
  return 1;
}

}  // namespace korvel
