/*
 * Builds and searches a table that leads from a position to the games that reached it.
 * CollectGamePositions replays a game and notes each position with the move played from it, the
 * notes are sorted into runs, and MergePositionRuns joins the runs into one index. Find then looks
 * a key up by binary search, which works because the merge leaves the keys strictly rising.
 */
#include "collections/position_index.h"

#include <algorithm>

#include "board/apply_move.h"
#include "board/movegen.h"

namespace korvel {

// With firstOccurrence 0, 2, 5 the second key gets occurrences 2, 3 and 4. The span is a view into
// the index and must not outlive it.
std::span<const PositionOccurrence> PositionIndex::Find(const PositionKey& key) const {
  const auto found = std::lower_bound(keys.begin(), keys.end(), key);
  if (found == keys.end() || *found != key) return {};
  const std::size_t k = static_cast<std::size_t>(found - keys.begin());
  return std::span<const PositionOccurrence>(occurrences)
      .subspan(firstOccurrence[k], firstOccurrence[k + 1] - firstOccurrence[k]);
}

void CollectGamePositions(const GameRecord& record, std::uint32_t game, std::vector<GamePosition>& out) {
  Board board = record.startPosition;
  MoveList legal;
  int ply = 0;
  for (; ply < kMaxGameMoves && record.moves[ply] != kNoMove; ++ply) {
    const Move move = record.moves[ply];
    GenerateMoves(board, legal);
    std::uint8_t place = kNoNextMove;
    for (int i = 0; i < legal.count; ++i)
      if (legal.moves[i] == move) place = static_cast<std::uint8_t>(i);
    out.push_back({KeyOf(board), {game, static_cast<std::uint16_t>(ply), place}});
    ApplyMove(board, move);
  }
  // The position after the last move has no next move, so a game of n moves gives n + 1 entries,
  // and one without moves gives its start position.
  out.push_back({KeyOf(board), {game, static_cast<std::uint16_t>(ply), kNoNextMove}});
}

namespace {

// The ply comes last, so a game's earliest visit to a position stands first among its entries, and
// that is the one the merge keeps.
bool Before(const GamePosition& a, const GamePosition& b) {
  if (a.key != b.key) return a.key < b.key;
  if (a.occurrence.game != b.occurrence.game) return a.occurrence.game < b.occurrence.game;
  return a.occurrence.ply < b.occurrence.ply;
}

}  // namespace

void SortGamePositions(std::vector<GamePosition>& positions) {
  std::sort(positions.begin(), positions.end(), Before);
}

// Each run must already be in the order of Before. The runs are left empty.
PositionIndex MergePositionRuns(std::vector<std::vector<GamePosition>>& runs) {
  PositionIndex index;
  // A few runs (one per reading thread): the next position is the least of their heads.
  std::vector<std::size_t> next(runs.size(), 0);
  std::size_t total = 0;
  for (const auto& run : runs) total += run.size();
  index.occurrences.reserve(total);
  for (;;) {
    int least = -1;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      if (next[r] == runs[r].size()) continue;
      if (least < 0 || Before(runs[r][next[r]], runs[least][next[least]])) least = static_cast<int>(r);
    }
    if (least < 0) break;
    const GamePosition& at = runs[least][next[least]++];
    if (index.keys.empty() || index.keys.back() != at.key) {
      index.keys.push_back(at.key);
      index.firstOccurrence.push_back(static_cast<std::uint32_t>(index.occurrences.size()));
    } else if (index.occurrences.back().game == at.occurrence.game) {
      continue;  // the same game in the same position again: the first time counts
    }
    index.occurrences.push_back(at.occurrence);
  }
  // The closing entry marks the end of the last key's occurrences; with no positions at all it is
  // the sole entry, 0.
  index.firstOccurrence.push_back(static_cast<std::uint32_t>(index.occurrences.size()));
  index.occurrences.shrink_to_fit();
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  for (auto& run : runs) std::vector<GamePosition>().swap(run);
  return index;
}

PositionIndex BuildPositionIndex(std::vector<GamePosition> positions) {
  SortGamePositions(positions);
  std::vector<std::vector<GamePosition>> runs;
  runs.push_back(std::move(positions));
  return MergePositionRuns(runs);
}

}  // namespace korvel
