/*
 * Finds the loop order and square directions that number a file's positions, working from a
 * constant table keyed by material. A file number is first turned into its material, which is
 * looked up as listed and then, failing that, with the two sides exchanged. A match of the second
 * kind gets its layout by mirroring the row, so one row serves both files of a pair. Nothing here
 * keeps state; each call scans the table afresh.
 */
#include "endgame/dtw_layout.h"

#include "endgame/dtw_files.h"

namespace korvel {
namespace {

constexpr DtwOrientation N = DtwOrientation::kN;
constexpr DtwOrientation F = DtwOrientation::kF;

constexpr DtwGroupOrder SK{kMovingKings, N, N};
constexpr DtwGroupOrder SM{kMovingMen, N, N};
constexpr DtwGroupOrder OK{kOtherKings, N, N};
constexpr DtwGroupOrder OM{kOtherMen, N, N};
constexpr DtwGroupOrder OKf{kOtherKings, F, F};
// Mixed directions: squares outside zone B are read as n, those inside as 33 - n. Mirroring swaps
// the two, giving F outside and N inside.
constexpr DtwGroupOrder SMzoneBf{kMovingMen, N, F};

// Rows are filled by position, so the field order here and in DtwMaterial decides what each number
// in the table means.
struct LayoutRow {
  DtwMaterial material;  // S kings, S men, O kings, O men
  DtwLayout layout;
};

// One row per pair of materials; the partner of each row (the same two materials with the
// roles exchanged) is numbered by the mirrored layout. Rows whose materials are equal are their
// own partners. This numbering is shared with database files made elsewhere, so it is kept
// exactly, irregular rows included.
// clang-format off
constexpr LayoutRow kRows[] = {
    {{1, 0, 1, 0}, {2, {SK, OK}}},
    {{1, 0, 0, 1}, {2, {OM, SK}}},
    {{0, 1, 0, 1}, {2, {OM, SM}}},

    {{2, 0, 1, 0}, {2, {SK, OK}}},
    {{1, 1, 1, 0}, {3, {SM, OK, SK}}},
    {{0, 2, 1, 0}, {2, {SM, OK}}},
    {{2, 0, 0, 1}, {2, {OM, SK}}},
    {{1, 1, 0, 1}, {3, {OM, SM, SK}}},
    {{0, 2, 0, 1}, {2, {OM, SM}}},

    {{2, 0, 2, 0}, {2, {SK, OK}}},
    {{2, 0, 1, 1}, {3, {OM, SK, OK}}},
    {{1, 1, 1, 1}, {4, {OM, SM, OK, SK}}},
    {{2, 0, 0, 2}, {2, {OM, SK}}},
    {{0, 2, 1, 1}, {3, {OM, SM, OKf}}},
    {{0, 2, 0, 2}, {2, {OM, SM}}},
    {{3, 0, 1, 0}, {2, {OK, SK}}},
    {{2, 1, 1, 0}, {3, {SM, OK, SK}}},
    {{1, 2, 1, 0}, {3, {SM, OK, SK}}},
    {{0, 3, 1, 0}, {2, {SM, OK}}},
    {{3, 0, 0, 1}, {2, {OM, SK}}},
    {{2, 1, 0, 1}, {3, {OM, SM, SK}}},
    {{1, 2, 0, 1}, {3, {OM, SM, SK}}},
    {{0, 3, 0, 1}, {2, {OM, SM}}},

    {{3, 0, 2, 0}, {2, {SK, OK}}},
    {{3, 0, 1, 1}, {3, {OM, SK, OK}}},
    {{3, 0, 0, 2}, {2, {OM, SK}}},
    {{2, 1, 2, 0}, {3, {SM, SK, OK}}},
    {{2, 1, 1, 1}, {4, {OM, SM, OK, SK}}},
    {{2, 1, 0, 2}, {3, {SMzoneBf, OM, SK}}},
    {{1, 2, 2, 0}, {3, {SM, OK, SK}}},
    {{1, 2, 1, 1}, {4, {OM, SM, SK, OK}}},
    {{1, 2, 0, 2}, {3, {OM, SM, SK}}},
    {{0, 3, 2, 0}, {2, {SM, OK}}},
    {{0, 3, 1, 1}, {3, {OM, SM, OK}}},
    {{0, 3, 0, 2}, {2, {OM, SM}}},

    {{3, 0, 3, 0}, {2, {SK, OK}}},
    {{3, 0, 2, 1}, {3, {OM, SK, OK}}},
    {{3, 0, 1, 2}, {3, {OM, SK, OK}}},
    {{3, 0, 0, 3}, {2, {OM, SK}}},
    {{2, 1, 2, 1}, {4, {OM, SM, OK, SK}}},
    {{1, 2, 2, 1}, {4, {OM, SM, OK, SK}}},
    {{0, 3, 2, 1}, {3, {OM, SM, OK}}},
    {{1, 2, 1, 2}, {4, {OM, SM, OK, SK}}},
    {{0, 3, 1, 2}, {3, {OM, SM, OK}}},
    {{0, 3, 0, 3}, {2, {OM, SM}}},
};
// clang-format on

constexpr DtwGroup MirrorGroup(DtwGroup group) {
  // Swaps the side and keeps the piece kind, so applying it twice gives the group back; `default`
  // stands for kOtherMen.
  switch (group) {
    case kMovingKings:
      return kOtherKings;
    case kMovingMen:
      return kOtherMen;
    case kOtherKings:
      return kMovingKings;
    default:
      return kMovingMen;
  }
}

constexpr DtwOrientation Reverse(DtwOrientation orientation) { return orientation == N ? F : N; }

bool SameMaterial(const DtwMaterial& a, const DtwMaterial& b) {
  return a.movingKings == b.movingKings && a.movingMen == b.movingMen && a.otherKings == b.otherKings &&
         a.otherMen == b.otherMen;
}

DtwMaterial Swapped(const DtwMaterial& m) { return {m.otherKings, m.otherMen, m.movingKings, m.movingMen}; }

}  // namespace

// Loop order is kept: entry i stays at depth i, and only its side and directions change. Starting
// from a copy carries over groupCount and the unused entries.
DtwLayout MirrorLayout(const DtwLayout& layout) {
  DtwLayout mirrored = layout;
  for (int i = 0; i < layout.groupCount; ++i) {
    const DtwGroupOrder& g = layout.groups[i];
    mirrored.groups[i] = {MirrorGroup(g.group), Reverse(g.orientation), Reverse(g.zoneBOrientation)};
  }
  return mirrored;
}

DtwLayout DtwLayoutOf(int file) {
  const DtwMaterial material = DtwFileMaterial(file);
  // Direct matches must be tried first: a row with equal materials also matches when swapped, and
  // would then come back wrongly mirrored.
  for (const LayoutRow& row : kRows) {
    if (SameMaterial(row.material, material)) return row.layout;
  }
  // Example: material {0, 1, 1, 0} has no row, but {1, 0, 0, 1} swapped equals it. Its {OM, SK}
  // becomes moving men, then other kings, both reading F.
  for (const LayoutRow& row : kRows) {
    if (SameMaterial(Swapped(row.material), material)) return MirrorLayout(row.layout);
  }
  // No row fits either way: groupCount is 0, so the layout names no groups.
  return {};
}

}  // namespace korvel
