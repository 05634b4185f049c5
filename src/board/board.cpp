/*
 * Keeps the position record's derived fields in line with its bit sets. PieceCodeAt reads a
 * square's code from the sets, ComputeHash XORs together the keys of those codes, and
 * RecomputeDerived stores that hash along with the empty set and the counts. BoardIsConsistent
 * works the same values out again and compares them with the stored ones.
 */
#include "board/board.h"

#include <bit>

#include "board/hash_keys.h"

namespace korvel {

// The hash leaves out quietKingMoves, so two boards with the same key can still compare unequal.
bool operator==(const Board& a, const Board& b) {
  return a.pieces[0] == b.pieces[0] && a.pieces[1] == b.pieces[1] && a.kings == b.kings &&
         a.empty == b.empty && a.hashKey == b.hashKey && a.sideToMove == b.sideToMove &&
         a.quietKingMoves == b.quietKingMoves && a.pieceCount[0] == b.pieceCount[0] &&
         a.pieceCount[1] == b.pieceCount[1];
}

int PieceCodeAt(const Board& board, int bit) {
  const Bitboard mask = 1u << bit;
  int code = kEmptyCode;
  if (board.pieces[0] & mask) code = kBlackMan;
  else if (board.pieces[1] & mask) code = kWhiteMan;
  if (code != kEmptyCode && (board.kings & mask)) code += 4;
  return code;
}

std::uint64_t ComputeHash(const Board& board) {
  std::uint64_t key = board.sideToMove == kBlack ? kSideKey : 0;
  // Each pass clears the lowest set bit, so the loop runs once per piece: binary 1100 becomes
  // 1000, then 0.
  for (Bitboard occupied = board.pieces[0] | board.pieces[1]; occupied; occupied &= occupied - 1) {
    const int bit = std::countr_zero(occupied);
    key ^= kPieceKey[bit][PieceCodeAt(board, bit)];
  }
  return key;
}

void RecomputeDerived(Board& board) {
  board.empty = ~(board.pieces[0] | board.pieces[1]);
  board.pieceCount[0] = static_cast<std::uint8_t>(std::popcount(board.pieces[0]));
  board.pieceCount[1] = static_cast<std::uint8_t>(std::popcount(board.pieces[1]));
  board.hashKey = ComputeHash(board);
}

void SetStartPosition(Board& board) {
  // Zeroing the whole record first leaves no kings and no quiet move count behind from the old
  // position.
  board = Board{};
  board.pieces[kBlack] = 0x00000FFFu;  // squares 1..12
  board.pieces[kWhite] = 0xFFF00000u;  // squares 21..32
  board.sideToMove = kBlack;
  RecomputeDerived(board);
}

bool BoardIsConsistent(const Board& board) {
  const Bitboard occupied = board.pieces[0] | board.pieces[1];
  return (board.pieces[0] & board.pieces[1]) == 0 && (board.kings & ~occupied) == 0 &&
         board.empty == ~occupied && board.pieceCount[0] == std::popcount(board.pieces[0]) &&
         board.pieceCount[1] == std::popcount(board.pieces[1]) && board.sideToMove <= 1 &&
         board.hashKey == ComputeHash(board);
}

}  // namespace korvel
