/*
 * Finds the legal move a text names by comparing its square numbers with the landing squares of
 * each generated move. The separators are checked for form but then dropped, so "11x15" also finds
 * the plain move 11-15.
 */
#include "game_records/legal_move_text.h"

#include <vector>

#include "board/movegen.h"
#include "game_records/move_path.h"

namespace korvel {
namespace {

// The square numbers of the text; empty when it is not one.
std::vector<int> SquaresOf(const std::string& text) {
  std::vector<int> squares;
  std::size_t i = 0;
  while (i < text.size()) {
    int value = 0, digits = 0;
    // Three digits at most keep the value from overflowing; a fourth is then refused as a
    // separator.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3)
      value = value * 10 + (text[i++] - '0'), ++digits;
    if (digits == 0 || value < 1 || value > 32) return {};
    squares.push_back(value);
    if (i == text.size()) break;
    if (text[i] != '-' && text[i] != 'x' && text[i] != 'X') return {};
    // A separator must be followed by another number, so "11-" is unreadable.
    if (++i == text.size()) return {};
  }
  return squares.size() >= 2 ? squares : std::vector<int>{};
}

}  // namespace

bool FindLegalMove(const Board& board, const std::string& text, Move& move, std::string& why) {
  const std::vector<int> squares = SquaresOf(text);
  if (squares.empty()) {
    why = "unreadable move";
    return false;
  }
  MoveList list;
  GenerateMoves(board, list);
  int endMatches = 0;
  for (int i = 0; i < list.count; ++i) {
    const Move candidate = list.moves[i];
    if (SquareOfBit(MoveFrom(candidate)) != squares[0]) continue;
    const MovePath path = LandingPath(candidate);
    // The text also names the start square, hence the one extra: "1x10x19x28" has four squares for
    // three landings.
    bool full = path.count + 1 == static_cast<int>(squares.size());
    for (int k = 0; full && k < path.count; ++k) full = SquareOfBit(path.bits[k]) == squares[k + 1];
    // A full match wins at once, even after earlier matches by end square alone.
    if (full) {
      move = candidate;
      return true;
    }
    // "1x28" fits a capture landing on 10, 19 and 28 by its last square. Such matches are counted
    // to the end of the list, since a second one makes the text ambiguous.
    if (squares.size() == 2 && SquareOfBit(path.bits[path.count - 1]) == squares[1]) {
      move = candidate;
      ++endMatches;
    }
  }
  if (endMatches == 1) return true;
  why = endMatches > 1 ? "ambiguous move" : "illegal move";
  return false;
}

}  // namespace korvel
