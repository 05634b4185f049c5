#include "nn/all_kings_eval.h"

#include <bit>

#include "nn/net_choice.h"

namespace korvel {
namespace {

int Count(Bitboard set) { return std::popcount(set); }

}  // namespace

int AllKingsEval(const Board& board) {
  const int nW = board.pieceCount[kWhite];
  const int nB = board.pieceCount[kBlack];
  const Bitboard whiteKings = board.kings & board.pieces[kWhite];
  const Bitboard blackKings = board.kings & board.pieces[kBlack];
  int v = 75 * (nW - nB) + 25 * (Count(whiteKings) - Count(blackKings)) -
          10 * (Count(whiteKings & kRimSquares) - Count(blackKings & kRimSquares)) +
          4 * (Count(whiteKings & kCentreSquares) - Count(blackKings & kCentreSquares));
  // With few pieces left every piece of advantage weighs more: the ending is near.
  if (nW + nB <= 11 && !HasMen(board)) v += (240 - 20 * (nW + nB)) * (nW - nB);
  if (nW > nB) {
    if (board.pieces[kWhite] == whiteKings) v += 60;
    if (nW >= nB + 2) v += nB == 1 ? 100 : 50;
    // A king in a double corner is the defender's last refuge.
    if (blackKings & kDoubleCorners) v -= 12;
  }
  if (nB > nW) {
    if (board.pieces[kBlack] == blackKings) v -= 60;
    if (nB >= nW + 2) v -= nW == 1 ? 100 : 50;
    if (whiteKings & kDoubleCorners) v += 12;
  }
  return v;
}

}  // namespace korvel
