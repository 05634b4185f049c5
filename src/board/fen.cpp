#include "board/fen.h"

namespace korvel {

bool ReadFen(std::string_view text, Board& board) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i + 1 >= text.size() || (text[i] != 'B' && text[i] != 'W') || text[i + 1] != ':') return false;

  Board result{};
  result.sideToMove = text[i] == 'W' ? kWhite : kBlack;
  int side = result.sideToMove;
  bool kingMark = false;
  while (i < text.size() && text[i] != '.') {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      // One or two digits form a number; a third digit starts the next one.
      int square = c - '0';
      ++i;
      if (i < text.size() && text[i] >= '0' && text[i] <= '9') square = square * 10 + (text[i++] - '0');
      if (square < 1 || square > 32) return false;
      const Bitboard mask = 1u << BitOfSquare(square);
      result.pieces[side] |= mask;
      result.pieces[side ^ 1] &= ~mask;
      if (kingMark) result.kings |= mask;
      else result.kings &= ~mask;
      kingMark = false;
      continue;
    }
    kingMark = c == 'K';
    if (c == 'W') side = kWhite;
    else if (c == 'B') side = kBlack;
    ++i;
  }
  RecomputeDerived(result);
  board = result;
  return true;
}

namespace {

void AppendPieces(std::string& out, const Board& board, int side) {
  bool first = true;
  for (int bit = 0; bit < 32; ++bit) {
    const Bitboard mask = 1u << bit;
    if (!(board.pieces[side] & mask)) continue;
    if (!first) out += ',';
    first = false;
    if (board.kings & mask) out += 'K';
    out += std::to_string(SquareOfBit(bit));
  }
}

}  // namespace

std::string WriteFen(const Board& board) {
  std::string out = board.sideToMove == kWhite ? "W:W" : "B:W";
  AppendPieces(out, board, kWhite);
  out += ":B";
  AppendPieces(out, board, kBlack);
  out += '.';
  return out;
}

}  // namespace korvel
