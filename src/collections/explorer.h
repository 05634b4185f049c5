#pragma once
// The opening explorer's look-up of one position: what the book holds for each move, and what the
// games of the opened collections played here, how often and how those games ended.
#include <span>
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "book/opening_book.h"
#include "collections/collection.h"

namespace korvel {

struct PlayedMove {
  Move move = kNoMove;
  int games = 0;
  // For the side to move, by the games' results; games without a result count in none of these.
  int wins = 0, draws = 0, losses = 0;
  // The side to move's score in the games with a result (a win 1, a draw one half), from 0 to 1;
  // below 0 when none of them has one.
  double Score() const;
};

struct PlayedHere {
  int games = 0;                  // games of the collections that reach the position
  int endedHere = 0;              // of them, those whose moves end in it
  std::vector<PlayedMove> moves;  // the most played first; ties in move-generation order
};

// The moves the games of `collections` played from `board` (same side to move), each game once.
PlayedHere MovesPlayedFrom(std::span<const Collection* const> collections, const Board& board);

struct BookChoice {
  Move move = kNoMove;
  int value = 0;  // the book's value of the position the move leads to, for the side to move
};

// The book's moves from `board`, the best for the side to move first (ties in generation order).
std::vector<BookChoice> BookChoices(const OpeningBook& book, const Board& board);

}  // namespace korvel
