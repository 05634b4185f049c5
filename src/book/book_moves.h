#pragma once
// Moves out of the book: the legal moves whose resulting positions the book holds, and the random
// choice among them that the search plays instead of searching.
#include "board/board.h"
#include "board/move.h"
#include "book/opening_book.h"

namespace korvel {

// The book moves of `board` in move-generation order, with the values of the positions they lead
// to. Returns their number.
int BookMoves(const OpeningBook& book, const Board& board, Move (&moves)[kMaxMoves],
              int (&values)[kMaxMoves]);

// Picks a book move for the side to move among those with the best value for it, with the C
// library's rand() (seeded by the engine start-up). Returns the chosen position's value and sets
// `move`; returns kNoBookValue and leaves `move` alone when the book has nothing for this side.
int ChooseBookMove(const OpeningBook& book, const Board& board, Move& move);

}  // namespace korvel
