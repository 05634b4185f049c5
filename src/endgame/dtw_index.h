#pragma once
// The position index inside a distance-to-win file: a position's serial number when the file's
// positions are enumerated by nested loops over its piece groups (dtw_layout.h). Computed with
// binomial arithmetic, never by enumeration.
#include <cstdint>
#include <vector>

#include "board/board.h"
#include "endgame/dtw_layout.h"

namespace korvel {

// A position in the mover's frame: the squares of each group (indexed by DtwGroup) as sets of
// canonical squares 0..31, which stand for the square numbers 1..32 seen by the side to move.
// White to move keeps the numbers; Black to move turns the board (n becomes 33 - n).
struct DtwPlacement {
  std::uint32_t groups[4] = {};
};

DtwPlacement CanonicalPlacement(const Board& board);

// The position of a placement with White as the side to move (the mover's frame unchanged).
Board BoardFromPlacement(const DtwPlacement& placement);

// The index of a position in its file, DtwFileFor(board), which must exist.
std::uint32_t DtwIndex(const Board& board);

// The indices that `layout` gives placements with the material of `file`; DtwIndex uses the
// file's own layout. Meant for checking the numbering against other layouts.
std::vector<std::uint32_t> DtwIndicesInLayout(int file, const DtwLayout& layout,
                                              const std::vector<DtwPlacement>& placements);

// The placement with number `index` in `file`; false when the index is out of range.
bool DtwPlacementAt(int file, std::uint32_t index, DtwPlacement& placement);

}  // namespace korvel
