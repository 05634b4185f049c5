/*
 * Converts positions to and from text and judges whether a position could stand in a game. ReadFen
 * scans the characters once into a local board, runs PossiblePosition on it, rebuilds the derived
 * fields and only then overwrites the caller's board. Refusals go through Refuse, which stores the
 * reason if one is wanted and returns false.
 */
#include "board/fen.h"

#include <bit>

namespace korvel {
namespace {

// The rows where a man is crowned: squares 29 to 32 for Black, 1 to 4 for White.
constexpr Bitboard kCrowningRow[2] = {0xF0000000u, 0x0000000Fu};

bool Refuse(std::string* problem, std::string text) {
  if (problem) *problem = std::move(text);
  return false;
}

}  // namespace

bool PossiblePosition(const Board& board, std::string* problem, const char* blackName) {
  if (board.pieces[kBlack] & board.pieces[kWhite]) {
    const int square = SquareOfBit(std::countr_zero(board.pieces[kBlack] & board.pieces[kWhite]));
    return Refuse(problem, "square " + std::to_string(square) + " holds two pieces");
  }
  for (int s : {kBlack, kWhite}) {
    const char* name = s == kBlack ? blackName : "White";
    const int count = std::popcount(board.pieces[s]);
    if (count > 12)
      return Refuse(problem, std::string(name) + " has " + std::to_string(count) + " pieces, more than 12");
    // Only a man on the far row of its own side is refused; a king there, or a man still on its
    // back row, passes.
    const Bitboard crownedMen = board.pieces[s] & ~board.kings & kCrowningRow[s];
    if (crownedMen) {
      const int square = SquareOfBit(std::countr_zero(crownedMen));
      return Refuse(problem, "the " + std::string(name) + " man on square " + std::to_string(square) +
                                 " stands where it would have been crowned");
    }
  }
  return true;
}

bool BeginsLikeFen(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // Testing i + 1 keeps both reads in range, so empty or all-blank text gives false.
  return i + 1 < text.size() && (text[i] == 'B' || text[i] == 'W') && text[i + 1] == ':';
}

bool ReadFen(std::string_view text, Board& board, std::string* problem) {
  if (!BeginsLikeFen(text)) return Refuse(problem, "it doesn't begin with the side to move (\"B:\" or \"W:\")");
  std::size_t i = 0;
  while (text[i] == ' ') ++i;

  Board result{};
  result.sideToMove = text[i] == 'W' ? kWhite : kBlack;
  // The scan below starts on the side letter itself, so squares named before another side letter
  // belong to the side to move: "W:5" puts a white man on 5.
  int side = result.sideToMove;
  bool kingMark = false;
  Bitboard named = 0;
  while (i < text.size() && text[i] != '.') {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      // One or two digits form a number; a third digit starts the next one.
      int square = c - '0';
      ++i;
      // "123" reads as 12, then 3. Two digits stop at 99, so the number can't overflow before the
      // range check.
      if (i < text.size() && text[i] >= '0' && text[i] <= '9') square = square * 10 + (text[i++] - '0');
      if (square < 1 || square > 32) return Refuse(problem, "square " + std::to_string(square) + " is outside 1 to 32");
      const Bitboard mask = 1u << BitOfSquare(square);
      // Two pieces cannot stand on one square.
      if (named & mask) return Refuse(problem, "square " + std::to_string(square) + " is named twice");
      named |= mask;
      result.pieces[side] |= mask;
      if (kingMark) result.kings |= mask;
      kingMark = false;
      continue;
    }
    // Any character that isn't a digit sets or resets the mark, so K counts only when the number
    // follows at once: "K 5" gives a man.
    kingMark = c == 'K';
    if (c == 'W') side = kWhite;
    else if (c == 'B') side = kBlack;
    ++i;
  }
  if (!PossiblePosition(result, problem)) return false;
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
    // The comma goes before every piece but the first, so a side without pieces adds nothing.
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
