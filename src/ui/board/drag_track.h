#pragma once
// Working out which move a dragged piece makes: the landing squares it has been dragged over,
// the squares it could be dropped on next, and the one under it. Plain data over the legal
// moves, so the tests can drive it without a window.
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "ui/board/board_geometry.h"

namespace korvel {

constexpr int kMaxDragPath = 17;

// The landing cells of each legal move that starts on one cell, in generation order.
std::vector<std::vector<int>> MovePathsFrom(const Board& board, int sourceCell);

struct DragCandidate {
  int cell;
  std::vector<int> route;  // landing cells the drop on `cell` would make
  int level;
  bool final;      // the last landing square of a move
  bool ambiguous;  // more than one route ends here and the route is not settled
};

struct DragTrack {
  int path[kMaxDragPath] = {};  // path[0] the source cell, then landing cells passed over
  int pathLength = 0;
  int lastX = 0, lastY = 0;  // the piece's centre at the previous pointer sample
  std::vector<int> dropPath;
  int ambiguousCell = kNoCell;

  void Begin(int sourceCell, PixelPoint centre);

  // Takes a cell the piece passed over into the path: the path shortens to where the cell
  // continues a move's route and grows by it when the route goes on beyond it.
  void ExtendPath(int cell, const std::vector<std::vector<int>>& paths);

  // The squares the piece could be dropped on, deepest level first.
  std::vector<DragCandidate> Candidates(const std::vector<std::vector<int>>& paths) const;

  // Follows the piece to its new centre: samples the way from the last centre, extends the path,
  // and returns the drop target (kNoCell when none) with dropPath and ambiguousCell set.
  int Follow(PixelPoint centre, const Board& board, const BoardGeometry& geometry);
};

}  // namespace korvel
