#pragma once
// Which games of a collection reach a position, and what was played there.
#include <cstdint>
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "collections/collection.h"

namespace korvel {

struct PositionHit {
  std::uint32_t game = 0;  // index in the collection's list (its number is game + 1)
  int ply = 0;             // moves played in that game before it reached the position
  Move next = kNoMove;     // the move the game played there, in its own colours; kNoMove at its end
  // The game reached the position with the colours reversed (board turned round, sides swapped).
  bool reversed = false;
};

// Every game that reaches `board` with the same side to move, in file order, each once (at the
// first time); with `alsoReversed`, after them the games that reach it with the colours reversed
// (none twice: a position that is its own reverse is searched once).
std::vector<PositionHit> FindPosition(const Collection& collection, const Board& board,
                                      bool alsoReversed = false);

}  // namespace korvel
