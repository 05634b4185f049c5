/*
 * Turns the motion of a dragged piece into a move. Begin anchors the path at the source cell;
 * after that, Follow lists the legal routes, feeds the cells crossed to ExtendPath and picks the
 * nearest suitable square from Candidates. The path is carried from one call to the next, while
 * dropPath and ambiguousCell are worked out afresh each time.
 */
#include "ui/board/drag_track.h"

#include <algorithm>
#include <cstdlib>

#include "board/movegen.h"
#include "ui/board/board_frame.h"

namespace korvel {

std::vector<std::vector<int>> MovePathsFrom(const Board& board, int sourceCell) {
  std::vector<std::vector<int>> paths;
  const int bit = BitOfCell(sourceCell);
  if (bit == kLightCell) return paths;
  MoveList moves;
  GenerateMoves(board, moves);
  for (int i = 0; i < moves.count; ++i)
    if (MoveFrom(moves.moves[i]) == bit) paths.push_back(MoveLandingCells(moves.moves[i]));
  return paths;
}

void DragTrack::Begin(int sourceCell, PixelPoint centre) {
  path[0] = sourceCell;
  pathLength = 1;
  lastX = centre.x;
  lastY = centre.y;
  dropPath.clear();
  ambiguousCell = kNoCell;
}

namespace {

// Whether the first k - 1 landing cells of `route` are path[1..k - 1].
bool FollowsPath(const std::vector<int>& route, const int* path, int k) {
  // With k = 1 there is nothing to compare, so any route follows a path that holds just the
  // source.
  if (static_cast<int>(route.size()) < k - 1) return false;
  for (int i = 1; i < k; ++i)
    if (route[i - 1] != path[i]) return false;
  return true;
}

}  // namespace

void DragTrack::ExtendPath(int cell, const std::vector<std::vector<int>>& paths) {
  if (cell == kNoCell || cell == path[pathLength - 1]) return;
  // Deepest level first. With path {S, B, C} and the one route B, C, D, going back to B fails at k
  // = 3 and 2, matches at k = 1 and leaves {S, B}. A cell that fits no level leaves the path
  // alone.
  for (int k = pathLength; k >= 1; --k) {
    bool matched = false, continues = false;
    for (const std::vector<int>& route : paths) {
      if (static_cast<int>(route.size()) < k || !FollowsPath(route, path, k) || route[k - 1] != cell)
        continue;
      matched = true;
      if (static_cast<int>(route.size()) > k) continues = true;
    }
    if (!matched) continue;
    pathLength = k;
    // A final landing square never joins the path: it becomes the drop target instead.
    if (k < kMaxDragPath - 1 && continues) {
      path[k] = cell;
      pathLength = k + 1;
    }
    return;
  }
  if (cell == path[0]) pathLength = 1;  // back on its own square
}

std::vector<DragCandidate> DragTrack::Candidates(const std::vector<std::vector<int>>& paths) const {
  std::vector<DragCandidate> list;
  const auto listed = [&](int cell) {
    return std::find_if(list.begin(), list.end(), [cell](const DragCandidate& c) { return c.cell == cell; });
  };
  const std::vector<int> walked(path + 1, path + pathLength);
  // A cell is listed once, so the deepest level that reaches it decides its route.
  for (int m = pathLength; m >= 1; --m) {
    const std::vector<int> prefix(walked.begin(), walked.begin() + (m - 1));
    for (const std::vector<int>& route : paths) {
      if (static_cast<int>(route.size()) < m || !FollowsPath(route, path, m)) continue;
      if (listed(route[m - 1]) == list.end()) {
        std::vector<int> steps = prefix;
        steps.push_back(route[m - 1]);
        list.push_back({route[m - 1], steps, m, false, false});
      }
    }
    if (m > 1 && listed(path[m - 1]) == list.end()) list.push_back({path[m - 1], prefix, m, false, false});
    for (const std::vector<int>& route : paths) {
      if (static_cast<int>(route.size()) < m || !FollowsPath(route, path, m)) continue;
      const int last = route.back();
      if (last == path[0]) continue;
      const auto found = listed(last);
      // Squares further along a route are offered too, with the whole route. Only two different
      // routes to such a square at the same level make it ambiguous; a square one step ahead is
      // already listed with its own route.
      if (found == list.end())
        list.push_back({last, route, m, true, false});
      else if (found->final && found->level == m && found->route != route)
        found->ambiguous = true;
    }
  }
  return list;
}

int DragTrack::Follow(PixelPoint centre, const Board& board, const BoardGeometry& geometry) {
  const std::vector<std::vector<int>> paths = MovePathsFrom(board, path[0]);
  const int dx = centre.x - lastX, dy = centre.y - lastY;
  // Samples lie about a quarter square apart so a fast drag skips no landing cell: with 64-pixel
  // squares, 100 pixels give 100 / 16 + 1 = 7 steps, the last exactly on the new centre.
  const int n = std::max(std::abs(dx), std::abs(dy)) / std::max(1, geometry.squareSize / 4) + 1;
  for (int i = 1; i <= n; ++i) ExtendPath(HitTest(geometry, lastX + i * dx / n, lastY + i * dy / n), paths);
  lastX = centre.x;
  lastY = centre.y;

  const auto distance = [&](int cell) {
    const PixelPoint c = CellCentre(geometry, cell);
    const long long x = c.x - centre.x, y = c.y - centre.y;
    return x * x + y * y;
  };
  const long long fromSource = distance(path[0]);
  // Squared distances are compared. For 64-pixel squares the reach is 48 pixels: 48 * 48 + 1 =
  // 2305, and the strict test still admits exactly 48.
  const long long limit =
      static_cast<long long>(3 * geometry.squareSize / 4) * (3 * geometry.squareSize / 4) + 1;
  const DragCandidate* winner = nullptr;
  long long best = limit, bestAmbiguous = limit;
  ambiguousCell = kNoCell;
  const std::vector<DragCandidate> candidates = Candidates(paths);
  for (const DragCandidate& candidate : candidates) {
    const long long j = distance(candidate.cell);
    // A square must be nearer than the source, or a small nudge would already move the piece. The
    // source itself passes, for a jump that circles back to it.
    if (!(j < fromSource || candidate.cell == path[0])) continue;
    if (!candidate.ambiguous) {
      if (j < best) {
        best = j;
        winner = &candidate;
      }
    } else if (j < bestAmbiguous) {
      bestAmbiguous = j;
      ambiguousCell = candidate.cell;
    }
  }
  // ambiguousCell stays set here, so the caller can tell an unsettled route from no target at all.
  if (!winner) {
    dropPath.clear();
    return kNoCell;
  }
  dropPath = winner->route;
  ambiguousCell = kNoCell;
  return winner->cell;
}

}  // namespace korvel
