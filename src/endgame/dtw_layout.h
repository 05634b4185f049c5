#pragma once
// How the positions of each distance-to-win file are numbered: the piece groups from the
// outermost loop to the innermost, and the direction in which each group reads the squares.
#include <cstdint>

namespace korvel {

// The four groups of a position in the mover's frame: S's kings and men, O's kings and men.
enum DtwGroup : std::uint8_t { kMovingKings, kMovingMen, kOtherKings, kOtherMen };

// N reads square n as n, F as 33 - n.
enum class DtwOrientation : std::uint8_t { kN, kF };

struct DtwGroupOrder {
  DtwGroup group;
  DtwOrientation orientation;
  // A men group that is numbered in blocks (its pieces outside zone B ranked apart from those
  // inside) may read its zone-B squares the other way; otherwise equal to `orientation`.
  DtwOrientation zoneBOrientation;
};

// Only the groups that hold pieces appear.
struct DtwLayout {
  int groupCount = 0;
  DtwGroupOrder groups[4] = {};
};

// The layout of file `file` (a file number of dtw_files.h). Partner files of the listed rows
// take the mirrored layout: S and O groups exchanged and every orientation reversed.
DtwLayout DtwLayoutOf(int file);

// The mirrored layout used by a partner file.
DtwLayout MirrorLayout(const DtwLayout& layout);

}  // namespace korvel
