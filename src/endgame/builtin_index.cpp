#include "endgame/builtin_index.h"

#include <array>
#include <bit>

#include "endgame/builtin_db.h"

namespace korvel {
namespace {

constexpr std::uint32_t kThreeSliceSize = 65'536;
constexpr int kOtherSideToMove = 1;

// A man never stands on its own promotion row.
constexpr bool ManMayStand(std::uint32_t code, int bit) {
  if (code == kWhiteMan) return bit > 3;
  if (code == kBlackMan) return bit < 28;
  return true;
}

// Numbers the placements of a pair of types; returns how many there are.
constexpr std::uint32_t BuildPlacements(std::uint32_t first, std::uint32_t second,
                                        std::uint32_t (&index)[1024]) {
  for (auto& cell : index) cell = 0;
  std::uint32_t count = 0;
  if (first == second) {
    for (int a = 0; a < 32; ++a)
      for (int b = a + 1; b < 32; ++b) {
        if (!ManMayStand(first, a) || !ManMayStand(first, b)) continue;
        index[b * 32 + a] = count;
        index[a * 32 + b] = count;
        ++count;
      }
  } else {  // a king (first) and a man (second)
    for (int k = 0; k < 32; ++k)
      for (int m = 0; m < 32; ++m) {
        if (m == k || !ManMayStand(second, m)) continue;
        index[m * 32 + k] = count++;
      }
  }
  return count;
}

struct SliceTypes {
  std::uint32_t white[2];
  std::uint32_t black[2];
};

constexpr SliceTypes kSliceTypes[kFourPieceSlices] = {
    {{kWhiteKing, kWhiteKing}, {kBlackKing, kBlackKing}}, {{kWhiteKing, kWhiteMan}, {kBlackKing, kBlackKing}},
    {{kWhiteKing, kWhiteMan}, {kBlackKing, kBlackMan}},   {{kWhiteMan, kWhiteMan}, {kBlackKing, kBlackKing}},
    {{kWhiteMan, kWhiteMan}, {kBlackKing, kBlackMan}},    {{kWhiteMan, kWhiteMan}, {kBlackMan, kBlackMan}},
};

constexpr std::array<SlicePairIndex, kFourPieceSlices> BuildSlices() {
  std::array<SlicePairIndex, kFourPieceSlices> slices{};
  std::uint32_t base = 0;
  for (int s = 0; s < kFourPieceSlices; ++s) {
    SlicePairIndex& slice = slices[s];
    for (int i = 0; i < 2; ++i) {
      slice.whiteTypes[i] = kSliceTypes[s].white[i];
      slice.blackTypes[i] = kSliceTypes[s].black[i];
    }
    slice.base = base;
    slice.whitePairs = BuildPlacements(slice.whiteTypes[0], slice.whiteTypes[1], slice.whiteIndex);
    slice.blackPairs = BuildPlacements(slice.blackTypes[0], slice.blackTypes[1], slice.blackIndex);
    base += slice.whitePairs * slice.blackPairs * 2;
  }
  return slices;
}

constexpr std::array<SlicePairIndex, kFourPieceSlices> kSlices = BuildSlices();
static_assert(kSlices[5].base + kSlices[5].whitePairs * kSlices[5].blackPairs * 2 == kFourPieceEntries);

// One side's pieces in index order, and which combination of types they form.
enum Group : int { kOneKing, kOneMan, kTwoKings, kKingAndMan, kTwoMen };

struct SidePieces {
  int count;
  Group group;
  int first;   // piece 1
  int second;  // piece 2 (two pieces only)
};

SidePieces OrderPieces(Bitboard pieces, Bitboard kings) {
  const Bitboard ownKings = pieces & kings;
  const Bitboard men = pieces & ~kings;
  SidePieces side{std::popcount(pieces), kOneKing, 0, 0};
  if (side.count == 1) {
    side.group = ownKings ? kOneKing : kOneMan;
    side.first = std::countr_zero(pieces);
  } else if (side.count == 2) {
    const int low = std::countr_zero(pieces);
    const int high = 31 - std::countl_zero(pieces);
    if (std::popcount(ownKings) == 1) {
      side.group = kKingAndMan;
      side.first = std::countr_zero(ownKings);
      side.second = std::countr_zero(men);
    } else if (ownKings) {
      side.group = kTwoKings;  // the higher king first
      side.first = high;
      side.second = low;
    } else {
      side.group = kTwoMen;  // the lower man first
      side.first = low;
      side.second = high;
    }
  }
  return side;
}

// Three pieces: slice by the pair's group and the single piece's group (of the side with two,
// or, mirrored, of the turned position's side with two).
int ThreePieceSlice(Group pair, Group single) {
  const bool singleKing = single == kOneKing;
  switch (pair) {
    case kTwoKings:
      return singleKing ? 0 : 1;
    case kKingAndMan:
      return singleKing ? 2 : 4;
    default:
      return singleKing ? 3 : 5;
  }
}

struct FourPieceSliceChoice {
  int slice;
  bool mirrored;
};

// Rows: White's group; columns: Black's group (two kings, king and man, two men).
constexpr FourPieceSliceChoice kFourPieceChoice[3][3] = {
    {{0, false}, {1, true}, {3, true}},
    {{1, false}, {2, false}, {4, true}},
    {{3, false}, {4, false}, {5, false}},
};

int PairColumn(Group group) { return group == kTwoKings ? 0 : (group == kKingAndMan ? 1 : 2); }

}  // namespace

const SlicePairIndex& FourPieceSlice(int slice) { return kSlices[slice]; }

int BuiltinDbIndex(const Board& board, bool& mirrored, int& pieces) {
  mirrored = false;
  const SidePieces black = OrderPieces(board.pieces[kBlack], board.kings);
  const SidePieces white = OrderPieces(board.pieces[kWhite], board.kings);
  const int s = board.sideToMove & 1;
  if (black.count == 0 || white.count == 0) {
    pieces = 1;
    return black.count == 0 ? kDbWhiteWins : kDbBlackWins;
  }
  if (black.count > 2 || white.count > 2) {
    pieces = 0;
    return 0;
  }
  pieces = black.count + white.count;
  if (pieces == 2) {
    const int pieceClass = (white.group == kOneMan ? 2 : 0) + (black.group == kOneMan ? 1 : 0);
    return pieceClass * 2048 + s * 1024 + black.first * 32 + white.first;
  }
  if (pieces == 3) {
    if (white.count == 2) {
      const int slice = ThreePieceSlice(white.group, black.group);
      return slice * kThreeSliceSize + s * 32'768 + black.first * 1024 + white.second * 32 + white.first;
    }
    // The turned position (square q becomes 31 - q, colours and side to move exchanged).
    mirrored = true;
    const int slice = ThreePieceSlice(black.group, white.group);
    return slice * kThreeSliceSize + (kThreeSliceSize - 1) -
           (s * 32'768 + white.first * 1024 + black.second * 32 + black.first);
  }
  const FourPieceSliceChoice choice = kFourPieceChoice[PairColumn(white.group)][PairColumn(black.group)];
  const SlicePairIndex& slice = kSlices[choice.slice];
  mirrored = choice.mirrored;
  if (!mirrored)
    return slice.base +
           2 * (slice.blackIndex[black.second * 32 + black.first] * slice.whitePairs +
                slice.whiteIndex[white.second * 32 + white.first]) +
           s;
  // The White pair, turned, takes the place of the Black pair and the reverse.
  return slice.base +
         2 * (slice.blackIndex[(31 - white.second) * 32 + (31 - white.first)] * slice.whitePairs +
              slice.whiteIndex[(31 - black.second) * 32 + (31 - black.first)]) +
         (kOtherSideToMove - s);
}

}  // namespace korvel
