/*
 * Converts between boards and exact index keys, and reverses a key's colours by mirroring the bits
 * of each piece set.
 */
#include "collections/position_key.h"

#include <bit>

namespace korvel {
namespace {

// Square n becomes 33 - n, and bit b = (n - 1) XOR 3 becomes bit 31 - b.
std::uint32_t HalfTurn(std::uint32_t set) {
  std::uint32_t turned = 0;
  while (set != 0) {
    // Takes the lowest set bit each round: square 1 is bit 3 and lands on bit 28, which is square
    // 32.
    const int bit = std::countr_zero(set);
    set &= set - 1;
    turned |= 1u << (31 - bit);
  }
  return turned;
}

}  // namespace

PositionKey KeyOf(const Board& board) {
  return {board.pieces[kBlack], board.pieces[kWhite], board.kings, board.sideToMove};
}

Board BoardOf(const PositionKey& key) {
  Board board{};
  board.pieces[kBlack] = key.black;
  board.pieces[kWhite] = key.white;
  board.kings = key.kings;
  board.sideToMove = static_cast<std::uint8_t>(key.sideToMove & 1);
  RecomputeDerived(board);
  return board;
}

PositionKey ReversedColours(const PositionKey& key) {
  // The sets swap places as well as turning.
  return {HalfTurn(key.white), HalfTurn(key.black), HalfTurn(key.kings), key.sideToMove ^ 1u};
}

}  // namespace korvel
