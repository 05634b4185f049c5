#include "book/book_moves.h"

#include <cstdlib>

#include "board/apply_move.h"
#include "board/movegen.h"

namespace korvel {

int BookMoves(const OpeningBook& book, const Board& board, Move (&moves)[kMaxMoves],
              int (&values)[kMaxMoves]) {
  MoveList legal;
  GenerateMoves(board, legal);
  int count = 0;
  for (int i = 0; i < legal.count; ++i) {
    Board after = board;
    ApplyMove(after, legal.moves[i]);
    const int value = BookValue(book, after.hashKey);
    if (value == kNoBookValue) continue;
    moves[count] = legal.moves[i];
    values[count] = value;
    ++count;
  }
  return count;
}

int ChooseBookMove(const OpeningBook& book, const Board& board, Move& move) {
  Move moves[kMaxMoves];
  int values[kMaxMoves];
  const int count = BookMoves(book, board, moves, values);
  if (count == 0) return kNoBookValue;

  // Values are from White's point of view: White wants them high, Black low; 0 suits both.
  const bool whiteMoves = board.sideToMove == kWhite;
  auto onMoversSide = [&](int value) { return whiteMoves ? value >= 0 : value <= 0; };
  int best = 0;
  for (int i = 0; i < count; ++i) {
    if (onMoversSide(values[i]) && std::abs(values[i]) > best) best = std::abs(values[i]);
  }
  int candidates[kMaxMoves];
  int candidateCount = 0;
  for (int i = 0; i < count; ++i) {
    if (onMoversSide(values[i]) && (best == 0 || values[i] != 0)) candidates[candidateCount++] = i;
  }
  if (candidateCount == 0) return kNoBookValue;

  // Weaker candidates get a second and a third draw against them, so the strongest is played most
  // often without making the book's play predictable.
  auto pick = [&] { return candidates[std::rand() % candidateCount]; };
  int chosen = pick();
  if (std::abs(values[chosen]) < best) chosen = pick();
  if (std::abs(values[chosen]) < best - 1) chosen = pick();
  move = moves[chosen];
  return values[chosen];
}

}  // namespace korvel
