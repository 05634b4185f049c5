#pragma once
// Where a position with at most two pieces per side lives in the built-in database's tables,
// and how those tables pack their 2-bit values.
#include <cstddef>
#include <cstdint>

#include "board/board.h"

namespace korvel {

constexpr std::uint32_t kTwoPieceEntries = 8'192;
constexpr std::uint32_t kThreePieceEntries = 6 * 65'536;
constexpr std::uint32_t kFourPieceEntries = 4'176'888;
constexpr std::size_t kTwoPieceBytes = kTwoPieceEntries / 4;
constexpr std::size_t kThreePieceBytes = kThreePieceEntries / 4;
constexpr std::size_t kFourPieceBytes = kFourPieceEntries / 4;     // 1,044,222
constexpr std::size_t kFourPieceEntryBytes = kFourPieceBytes + 1;  // what the archive entry holds
constexpr std::size_t kFourPieceStorage = kFourPieceBytes + 4;     // what the loader allocates

// Entry n sits in byte n / 4 at bits 2 (n mod 4) and 2 (n mod 4) + 1.
inline int PackedEntry(const std::uint8_t* table, std::uint32_t n) {
  return (table[n >> 2] >> (2 * (n & 3))) & 3;
}
inline void SetPackedEntry(std::uint8_t* table, std::uint32_t n, int value) {
  const int shift = 2 * (n & 3);
  table[n >> 2] = static_cast<std::uint8_t>((table[n >> 2] & ~(3 << shift)) | ((value & 3) << shift));
}

// One slice of the four-piece table: a combination of piece types for each side. The placement
// tables number the valid placements of a pair at [second square * 32 + first square].
struct SlicePairIndex {
  std::uint32_t base;
  std::uint32_t whitePairs;
  std::uint32_t blackPairs;
  std::uint32_t whiteTypes[2];  // piece codes (PieceCode)
  std::uint32_t blackTypes[2];
  std::uint32_t whiteIndex[1024];
  std::uint32_t blackIndex[1024];
};

constexpr int kFourPieceSlices = 6;
const SlicePairIndex& FourPieceSlice(int slice);

// The table index of `board`. `pieces` receives the number of pieces (2, 3 or 4), which selects
// the table; `mirrored` says the index is that of the colour-reversed position, whose stored
// value has Black and White exchanged. When one side has no pieces, `pieces` is 1 and the result
// is the value itself (kDbWhiteWins when Black has none, else kDbBlackWins). When a side has
// more than two pieces, `pieces` is 0 and the result is 0: no table covers the position.
int BuiltinDbIndex(const Board& board, bool& mirrored, int& pieces);

}  // namespace korvel
