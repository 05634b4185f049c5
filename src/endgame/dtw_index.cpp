#include "endgame/dtw_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>

#include "endgame/dtw_count.h"
#include "endgame/dtw_files.h"

namespace korvel {
namespace {

constexpr int kZoneStates = 5 * 25 * 5;  // free squares: 0-4 in zone A, 0-24 in B, 0-4 in C

constexpr int ZoneState(int a, int b, int c) { return (a * 25 + b) * 5 + c; }

// One group of a file's layout with everything the index needs about it.
struct GroupPlan {
  DtwGroup group = kMovingKings;
  int pieces = 0;
  // A men group followed, further in, by the other side's men: its placements are taken in
  // blocks by how many of its men stand in zone B, since that decides how much room the other
  // side's men have and so the size of everything nested inside.
  bool blocks = false;
  DtwOrientation orientation = DtwOrientation::kN;
  DtwOrientation zoneBOrientation = DtwOrientation::kN;
  std::uint32_t allowed = 0;  // squares the group may use
  std::uint32_t outside = 0;  // for blocks: its squares outside zone B (zone C for S, A for O)
  DtwRemaining rest;          // the groups nested inside it
  // Placements of the nested groups by the free squares left in each zone.
  std::array<std::uint32_t, kZoneStates> restCount{};
};

struct FilePlan {
  int groupCount = 0;
  std::uint32_t size = 0;
  GroupPlan groups[4];
};

int GroupPieces(const DtwMaterial& m, DtwGroup group) {
  switch (group) {
    case kMovingKings:
      return m.movingKings;
    case kMovingMen:
      return m.movingMen;
    case kOtherKings:
      return m.otherKings;
    default:
      return m.otherMen;
  }
}

std::uint32_t AllowedSquares(DtwGroup group) {
  if (group == kMovingMen) return kMovingMenSquares;
  if (group == kOtherMen) return kOtherMenSquares;
  return 0xFFFFFFFFu;
}

FilePlan BuildPlan(int file, const DtwLayout& layout) {
  const DtwMaterial material = DtwFileMaterial(file);
  FilePlan plan;
  plan.groupCount = layout.groupCount;
  for (int i = 0; i < layout.groupCount; ++i) {
    const DtwGroupOrder& order = layout.groups[i];
    GroupPlan& g = plan.groups[i];
    g.group = order.group;
    g.pieces = GroupPieces(material, order.group);
    g.orientation = order.orientation;
    g.zoneBOrientation = order.zoneBOrientation;
    g.allowed = AllowedSquares(order.group);
    g.outside = order.group == kMovingMen ? kZoneC : kZoneA;
    const bool men = order.group == kMovingMen || order.group == kOtherMen;
    const DtwGroup otherMen = order.group == kMovingMen ? kOtherMen : kMovingMen;
    for (int j = i + 1; j < layout.groupCount; ++j) {
      const DtwGroup inner = layout.groups[j].group;
      const int pieces = GroupPieces(material, inner);
      if (inner == kOtherMen) {
        g.rest.otherMen = pieces;
      } else if (inner == kMovingMen) {
        g.rest.movingMen = pieces;
      } else if (g.rest.kings1 == 0) {
        g.rest.kings1 = pieces;
      } else {
        g.rest.kings2 = pieces;
      }
      if (men && inner == otherMen) g.blocks = true;
    }
    for (int a = 0; a <= 4; ++a)
      for (int b = 0; b <= 24; ++b)
        for (int c = 0; c <= 4; ++c)
          g.restCount[ZoneState(a, b, c)] = static_cast<std::uint32_t>(CountPlacements(g.rest, a, b, c));
  }
  plan.size = DtwFileSize(file);
  return plan;
}

const std::array<FilePlan, kDtwFileCount>& Plans() {
  static const std::array<FilePlan, kDtwFileCount> plans = [] {
    std::array<FilePlan, kDtwFileCount> built;
    for (int file = 0; file < kDtwFileCount; ++file) built[file] = BuildPlan(file, DtwLayoutOf(file));
    return built;
  }();
  return plans;
}

// Bits below c (orientation N) or above c (orientation F): the squares read before c.
std::uint32_t ReadBefore(int c, DtwOrientation orientation) {
  const std::uint64_t below = (std::uint64_t{1} << c) - 1;
  const std::uint64_t upToC = (std::uint64_t{2} << c) - 1;
  return static_cast<std::uint32_t>(orientation == DtwOrientation::kN ? below : ~upToC);
}

// Combinatorial rank of the squares `own` among the squares `list` read in `orientation`.
std::uint32_t Rank(std::uint32_t list, std::uint32_t own, DtwOrientation orientation) {
  std::uint32_t rank = 0;
  int i = 1;
  while (own) {
    const int c = orientation == DtwOrientation::kN ? std::countr_zero(own) : 31 - std::countl_zero(own);
    own &= ~(1u << c);
    rank += Choose(std::popcount(list & ReadBefore(c, orientation)), i++);
  }
  return rank;
}

namespace detail {
constexpr auto BuildSelectInByte() {
  std::array<std::array<std::uint8_t, 8>, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    int found = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (byte & (1 << bit)) table[byte][found++] = static_cast<std::uint8_t>(bit);
  }
  return table;
}
// For k = 2 and 3: the largest p with C(p, k) <= rank, for every rank below C(32, k).
template <int k, int count>
constexpr auto BuildLargestChoose() {
  std::array<std::uint8_t, count> table{};
  int p = k - 1;
  for (int rank = 0; rank < count; ++rank) {
    while (Choose(p + 1, k) <= static_cast<std::uint32_t>(rank)) ++p;
    table[rank] = static_cast<std::uint8_t>(p);
  }
  return table;
}
}  // namespace detail

constexpr auto kSelectInByte = detail::BuildSelectInByte();
constexpr auto kLargestChoose2 = detail::BuildLargestChoose<2, 496>();
constexpr auto kLargestChoose3 = detail::BuildLargestChoose<3, 4960>();

// The p-th (0-based) lowest member of `list`, which has more than p members.
int SelectLowest(std::uint32_t list, int p) {
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t byte = (list >> shift) & 0xFF;
    const int here = std::popcount(byte);
    if (p < here) return shift + kSelectInByte[byte][p];
    p -= here;
  }
  return 0;
}

// The member number p (0-based) of `list` read in `orientation`.
int SelectSquare(std::uint32_t list, int p, DtwOrientation orientation) {
  return SelectLowest(list, orientation == DtwOrientation::kN ? p : std::popcount(list) - 1 - p);
}

// The squares of `pieces` men or kings whose rank among `list` is `rank`: the combinatorial
// number system read backwards, largest position first.
std::uint32_t Unrank(std::uint32_t list, std::uint32_t rank, int pieces, DtwOrientation orientation) {
  std::uint32_t squares = 0;
  for (int i = pieces; i >= 1; --i) {
    const int p = i == 1 ? static_cast<int>(rank) : i == 2 ? kLargestChoose2[rank] : kLargestChoose3[rank];
    rank -= Choose(p, i);
    squares |= 1u << SelectSquare(list, p, orientation);
  }
  return squares;
}

struct ZoneFree {
  int a, b, c;
};

ZoneFree FreeByZone(std::uint32_t free) {
  return {std::popcount(free & kZoneA), std::popcount(free & kZoneB), std::popcount(free & kZoneC)};
}

std::uint32_t RestCount(const GroupPlan& g, int a, int b, int c) {
  if (a < 0 || b < 0 || c < 0) return 0;
  return g.restCount[ZoneState(a, b, c)];
}

// Placements nested inside a block group once it has x men in zone B and the rest outside.
std::uint32_t BlockRestCount(const GroupPlan& g, ZoneFree z, int x) {
  const int outsideMen = g.pieces - x;
  if (g.outside == kZoneC) return RestCount(g, z.a, z.b - x, z.c - outsideMen);
  return RestCount(g, z.a - outsideMen, z.b - x, z.c);
}

std::uint32_t IndexWithPlan(const FilePlan& plan, const DtwPlacement& placement) {
  std::uint32_t free = 0xFFFFFFFFu;
  std::uint64_t index = 0;
  for (int i = 0; i < plan.groupCount; ++i) {
    const GroupPlan& g = plan.groups[i];
    const std::uint32_t own = placement.groups[g.group];
    if (!g.blocks) {
      // Only kings are nested inside, so every placement of this group leaves them the same
      // room: the index is mixed-radix.
      const std::uint32_t rank = Rank(free & g.allowed, own, g.orientation);
      free &= ~own;
      const ZoneFree z = FreeByZone(free);
      index += std::uint64_t{rank} * RestCount(g, z.a, z.b, z.c);
      continue;
    }
    const std::uint32_t outsideList = free & g.outside;
    const std::uint32_t insideList = free & kZoneB;
    const int nOutside = std::popcount(outsideList);
    const int nInside = std::popcount(insideList);
    const int x = std::popcount(own & kZoneB);
    const ZoneFree z = FreeByZone(free);
    for (int fewer = 0; fewer < x; ++fewer)
      index += std::uint64_t{Choose(nOutside, g.pieces - fewer)} * Choose(nInside, fewer) *
               BlockRestCount(g, z, fewer);
    const std::uint32_t rankOutside = Rank(outsideList, own & ~kZoneB, g.orientation);
    const std::uint32_t rankInside = Rank(insideList, own & kZoneB, g.zoneBOrientation);
    index += (std::uint64_t{rankOutside} * Choose(nInside, x) + rankInside) * BlockRestCount(g, z, x);
    free &= ~own;
  }
  return static_cast<std::uint32_t>(index);
}

// Turns a position's bit set into canonical squares: White to move maps bit b to square number
// (b XOR 3) + 1, so canonical c = b XOR 3; Black to move also turns the board, c = b XOR 28.
std::uint32_t ReverseWithinNibbles(std::uint32_t x) {
  x = ((x & 0x55555555u) << 1) | ((x >> 1) & 0x55555555u);
  return ((x & 0x33333333u) << 2) | ((x >> 2) & 0x33333333u);
}

std::uint32_t ReverseNibbleOrder(std::uint32_t x) {
  x = ((x & 0x0F0F0F0Fu) << 4) | ((x >> 4) & 0x0F0F0F0Fu);
  x = ((x & 0x00FF00FFu) << 8) | ((x >> 8) & 0x00FF00FFu);
  return (x << 16) | (x >> 16);
}

}  // namespace

DtwPlacement CanonicalPlacement(const Board& board) {
  const int s = board.sideToMove & 1;
  const auto canonical = s == kWhite ? ReverseWithinNibbles : ReverseNibbleOrder;
  const Bitboard mover = board.pieces[s];
  const Bitboard other = board.pieces[s ^ 1];
  DtwPlacement placement;
  placement.groups[kMovingKings] = canonical(mover & board.kings);
  placement.groups[kMovingMen] = canonical(mover & ~board.kings);
  placement.groups[kOtherKings] = canonical(other & board.kings);
  placement.groups[kOtherMen] = canonical(other & ~board.kings);
  return placement;
}

Board BoardFromPlacement(const DtwPlacement& placement) {
  Board board{};
  const auto& g = placement.groups;
  board.pieces[kWhite] = ReverseWithinNibbles(g[kMovingKings] | g[kMovingMen]);
  board.pieces[kBlack] = ReverseWithinNibbles(g[kOtherKings] | g[kOtherMen]);
  board.kings = ReverseWithinNibbles(g[kMovingKings] | g[kOtherKings]);
  board.sideToMove = kWhite;
  RecomputeDerived(board);
  return board;
}

std::uint32_t DtwIndex(const Board& board) {
  return IndexWithPlan(Plans()[DtwFileFor(board)], CanonicalPlacement(board));
}

std::vector<std::uint32_t> DtwIndicesInLayout(int file, const DtwLayout& layout,
                                              const std::vector<DtwPlacement>& placements) {
  const auto plan = std::make_unique<FilePlan>(BuildPlan(file, layout));
  std::vector<std::uint32_t> indices;
  indices.reserve(placements.size());
  for (const DtwPlacement& placement : placements) indices.push_back(IndexWithPlan(*plan, placement));
  return indices;
}

bool DtwPlacementAt(int file, std::uint32_t index, DtwPlacement& placement) {
  if (file < 0 || file >= kDtwFileCount) return false;
  const FilePlan& plan = Plans()[file];
  if (index >= plan.size) return false;
  placement = {};
  std::uint32_t free = 0xFFFFFFFFu;
  std::uint64_t left = index;
  for (int i = 0; i < plan.groupCount; ++i) {
    const GroupPlan& g = plan.groups[i];
    std::uint32_t own = 0;
    if (!g.blocks) {
      const std::uint32_t list = free & g.allowed;
      // Only kings are nested inside: their room depends on the number of free squares alone,
      // so any split of them over the zones gives the count.
      const int squaresLeft = std::popcount(free) - g.pieces;
      const int a = std::min(squaresLeft, 4);
      const int b = std::min(squaresLeft - a, 24);
      const std::uint64_t inner = RestCount(g, a, b, squaresLeft - a - b);
      own = Unrank(list, static_cast<std::uint32_t>(left / inner), g.pieces, g.orientation);
      left %= inner;
    } else {
      const std::uint32_t outsideList = free & g.outside;
      const std::uint32_t insideList = free & kZoneB;
      const int nOutside = std::popcount(outsideList);
      const int nInside = std::popcount(insideList);
      const ZoneFree z = FreeByZone(free);
      int x = 0;
      for (;; ++x) {
        const std::uint64_t block =
            std::uint64_t{Choose(nOutside, g.pieces - x)} * Choose(nInside, x) * BlockRestCount(g, z, x);
        if (left < block || x == g.pieces) break;
        left -= block;
      }
      const std::uint64_t inner = BlockRestCount(g, z, x);
      const std::uint64_t within = left / inner;
      left %= inner;
      const std::uint32_t insideChoices = Choose(nInside, x);
      own = Unrank(outsideList, static_cast<std::uint32_t>(within / insideChoices), g.pieces - x,
                   g.orientation) |
            Unrank(insideList, static_cast<std::uint32_t>(within % insideChoices), x, g.zoneBOrientation);
    }
    placement.groups[g.group] = own;
    free &= ~own;
  }
  return true;
}

}  // namespace korvel
