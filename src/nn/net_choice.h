#pragma once
// Game phases and the choice of net by phase and side to move: the one place that names the
// phases and sets their piece-count bounds, for the nets, the evaluation statistics and the
// training files.
#include "board/board.h"

namespace korvel {

enum Phase : int {
  kPhaseEarly = 0,     // no kings, 17 or more pieces
  kPhaseEarlyMid = 1,  // no kings, 9 to 16 pieces
  kPhaseMid = 2,       // kings present, 9 or more pieces
  kPhaseEnd = 3,       // 7 or 8 pieces, kings or not
  kPhaseLateEnd = 4,   // 6 pieces or fewer
  kPhaseAllKings = 5,  // no men at all
};
constexpr int kPhaseCount = 6;

// Bounds on the total piece count of both sides.
constexpr int kLateEndMaxPieces = 6;
constexpr int kEndMaxPieces = 8;
constexpr int kEarlyMidMaxPieces = 16;

// The stems of the phases' file names: the nets are "<stem>B" and "<stem>W" (LateEnd has the one
// net "<stem>"), the training files "<stem>Data.dat" and "<stem>Labels.dat". Without "Checkers"
// they are the names the evaluation statistics print.
constexpr const char* kPhaseStems[kPhaseCount] = {"CheckersEarly", "CheckersEarlyMid", "CheckersMid",
                                                  "CheckersEnd",   "CheckersLateEnd",  "CheckersAllKings"};
constexpr const char* PhaseName(int phase) { return kPhaseStems[phase] + sizeof "Checkers" - 1; }

inline bool HasMen(const Board& board) { return ((board.pieces[0] | board.pieces[1]) & ~board.kings) != 0; }

// The phase by material, as if the board had men: the piece count first (LateEnd and End ignore
// kings), then whether a king is on the board.
inline Phase MaterialPhase(const Board& board) {
  const int total = board.pieceCount[0] + board.pieceCount[1];
  if (total <= kLateEndMaxPieces) return kPhaseLateEnd;
  if (total <= kEndMaxPieces) return kPhaseEnd;
  if (board.kings) return kPhaseMid;
  return total <= kEarlyMidMaxPieces ? kPhaseEarlyMid : kPhaseEarly;
}

inline Phase PhaseOf(const Board& board) { return HasMen(board) ? MaterialPhase(board) : kPhaseAllKings; }

// 0 (the one LateEnd net) for 6 pieces or fewer, either side to move; else the phase's B net 1,
// 3, 5 or 7, plus 1 when White is to move. Positions without men get an index too, though no net
// evaluates them.
inline int NetIndexFor(const Board& board) {
  const Phase phase = MaterialPhase(board);
  if (phase == kPhaseLateEnd) return 0;
  return 2 * phase + 1 + (board.sideToMove == kWhite ? 1 : 0);
}

}  // namespace korvel
