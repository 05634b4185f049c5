#pragma once
// Game phases and the choice of net by phase and side to move.
#include "board/board.h"

namespace korvel {

enum Phase : int {
  kPhaseEarly = 0,     // no kings, 17+ pieces
  kPhaseEarlyMid = 1,  // no kings, 9-16 pieces
  kPhaseMid = 2,       // kings present, 9+ pieces
  kPhaseEnd = 3,       // 7 or 8 pieces
  kPhaseLateEnd = 4,   // fewer than 7 pieces
  kPhaseAllKings = 5,  // no men at all
};
constexpr int kPhaseCount = 6;

inline bool HasMen(const Board& board) { return ((board.pieces[0] | board.pieces[1]) & ~board.kings) != 0; }

// Tested in the order AllKings, LateEnd, End, Mid, EarlyMid, Early (End and LateEnd ignore kings).
Phase PhaseOf(const Board& board);

// 0 for fewer than 7 pieces (either side to move); else the phase's B net 1, 3, 5 or 7, plus 1
// when White is to move. Positions without men get an index too, though no net evaluates them.
int NetIndexFor(const Board& board);

}  // namespace korvel
