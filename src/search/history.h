#pragma once
// Quiet-move ordering: three history tables per search thread (the move alone, after the
// previous move, after the move before that) and the ordering and update rules over them.
#include <cstdint>

#include "board/board.h"
#include "board/move.h"

namespace korvel {

constexpr int kHistorySize = 512;

struct HistoryTables {
  std::int16_t h0[kHistorySize];
  std::int16_t h1[kHistorySize][kHistorySize];
  std::int16_t h2[kHistorySize][kHistorySize];
};

void ClearHistory(HistoryTables& tables);

// from x 16 + (direction of the second jump) x 4 + piece kind on `from` (0 Black man, 1 White
// man, 2 Black king, 3 White king). All simple moves of one piece share an index.
int HistoryIndex(const Board& board, Move move);

// h += b - |b| h / 16384: entries approach +-16384 and never pass it for |b| <= 1568.
void AddWithGravity(std::int16_t& entry, int bonus);

// Sorts list entries from `from` on: captures by jump count (more first), quiet moves by
// descending history score; both sorts are stable so generation order breaks ties.
void OrderRemainingMoves(MoveList& list, int from, const Board& board, int prev, int prev2,
                         const HistoryTables& tables);

// After a quiet cut-off (or a best move that raised alpha): the killer and the history bonus for
// `move`, and at depth 3 or more a malus for every other move the node tried.
void RewardMove(HistoryTables& tables, Move& killer, Move move, int depth, const Move* tried,
                int triedCount, int prev, int prev2, const Board& board);

}  // namespace korvel
