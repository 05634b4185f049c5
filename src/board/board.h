#pragma once
// The position record: a plain value copied whole wherever a position is stored.
#include <cstdint>

#include "board/squares.h"

namespace korvel {

enum Side : std::uint8_t { kBlack = 0, kWhite = 1 };

// Piece codes of a single square: side + 1, plus 4 for a king.
enum PieceCode : int { kEmptyCode = 0, kBlackMan = 1, kWhiteMan = 2, kBlackKing = 5, kWhiteKing = 6 };

struct Board {
  Bitboard pieces[2];  // men and kings together: [0] Black, [1] White
  Bitboard kings;      // kings of either side
  Bitboard empty;      // always ~(pieces[0] | pieces[1])
  std::uint64_t hashKey;
  std::uint8_t sideToMove;      // 0 Black, 1 White
  std::uint8_t quietKingMoves;  // consecutive plain king moves by either side
  std::uint8_t pieceCount[2];
};

bool operator==(const Board& a, const Board& b);

// Code of the piece on bit b (kEmptyCode when empty).
int PieceCodeAt(const Board& board, int bit);

std::uint64_t ComputeHash(const Board& board);

// Rebuilds empty, pieceCount and hashKey from the bit sets; every writer of the sets calls it.
void RecomputeDerived(Board& board);

void SetStartPosition(Board& board);

// True when the record's invariants hold (disjoint sides, kings on pieces, derived fields right).
bool BoardIsConsistent(const Board& board);

}  // namespace korvel
