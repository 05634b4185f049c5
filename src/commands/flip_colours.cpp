#include "commands/flip_colours.h"

namespace korvel {
namespace {

// Bit b moves to bit 31 - b: swap halves, then bytes, nibbles, pairs and single bits.
Bitboard ReverseBits(Bitboard set) {
  set = (set >> 16) | (set << 16);
  set = ((set >> 8) & 0x00FF00FFu) | ((set & 0x00FF00FFu) << 8);
  set = ((set >> 4) & 0x0F0F0F0Fu) | ((set & 0x0F0F0F0Fu) << 4);
  set = ((set >> 2) & 0x33333333u) | ((set & 0x33333333u) << 2);
  set = ((set >> 1) & 0x55555555u) | ((set & 0x55555555u) << 1);
  return set;
}

}  // namespace

Board FlipColours(const Board& board) {
  Board flipped = board;
  flipped.pieces[kBlack] = ReverseBits(board.pieces[kWhite]);
  flipped.pieces[kWhite] = ReverseBits(board.pieces[kBlack]);
  flipped.kings = ReverseBits(board.kings);
  flipped.sideToMove = board.sideToMove ^ 1;
  RecomputeDerived(flipped);
  return flipped;
}

}  // namespace korvel
