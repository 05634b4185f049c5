#pragma once
// Test support: a board from FEN text, failing the test when the text is not a position.
#include <gtest/gtest.h>

#include <string_view>

#include "board/fen.h"

namespace korvel::testing {

inline Board FromFen(std::string_view fen) {
  Board board{};
  EXPECT_TRUE(ReadFen(fen, board)) << fen;
  return board;
}

// A board no game reaches (a man on its crowning row, say), which ReadFen refuses, for tests of
// how the engine copes with one: the side to move, then "W" and "B" lists of squares, "K" before
// a king, as in FEN text.
inline Board PlacedBoard(std::string_view text) {
  Board board{};
  board.sideToMove = !text.empty() && text[0] == 'W' ? kWhite : kBlack;
  int side = board.sideToMove;
  bool king = false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == 'W' || c == 'B') side = c == 'W' ? kWhite : kBlack;
    if (c < '0' || c > '9') {
      king = c == 'K';
      continue;
    }
    int square = c - '0';
    if (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') square = square * 10 + (text[++i] - '0');
    const Bitboard mask = 1u << BitOfSquare(square);
    board.pieces[side] |= mask;
    if (king) board.kings |= mask;
    king = false;
  }
  RecomputeDerived(board);
  return board;
}

}  // namespace korvel::testing
