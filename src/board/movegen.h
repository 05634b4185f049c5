#pragma once
// Legal moves under the English rules, in a fixed order that the search and the book rely on.
#include "board/board.h"
#include "board/move.h"

namespace korvel {

// The pieces of `side` that have at least one capture.
Bitboard CaptureSources(const Board& board, int side);

// All legal moves for the side to move; captures only when any exist.
void GenerateMoves(const Board& board, MoveList& list);

// The number of legal moves without building the list of simple moves (perft's last ply).
int CountMoves(const Board& board);

}  // namespace korvel
