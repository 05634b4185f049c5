#pragma once
// Test support: net 0's input vector of a position worked out from the square numbering alone,
// so the commands' files and lines are checked against something they do not share code with.
// White men on bit b switch on input b - 4, White kings 28 + b, Black men 60 + b, Black kings
// 88 + b, and input 120 marks Black to move.
#include <string>

#include "board/board.h"

namespace korvel::testing {

inline std::string ExpectedInputBits(const Board& board) {
  std::string bits(121, '0');
  for (int b = 0; b < 32; ++b) {
    const int code = PieceCodeAt(board, b);
    // Men never stand on their own crowning row in a game; such a square has no input.
    if (code == kWhiteMan && b >= 4) bits[b - 4] = '1';
    if (code == kWhiteKing) bits[28 + b] = '1';
    if (code == kBlackMan && b <= 27) bits[60 + b] = '1';
    if (code == kBlackKing) bits[88 + b] = '1';
  }
  if (board.sideToMove == kBlack) bits[120] = '1';
  return bits;
}

// The same as the bytes of a Data file entry: 0 or 1 per input.
inline std::string ExpectedInputBytes(const Board& board) {
  std::string bytes = ExpectedInputBits(board);
  for (char& c : bytes) c = static_cast<char>(c - '0');
  return bytes;
}

}  // namespace korvel::testing
