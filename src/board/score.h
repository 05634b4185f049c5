#pragma once
// The engine's score scale, shared by the node and root searches, the evaluation, the endgame
// databases and the search report; 0 is a draw.
//
// Points of view. A score favours one side; which one is part of its meaning, and every place
// that turns one into another does it with the functions below, by name:
//   side to move  the search and the evaluation: positive is good for the side about to move;
//   White         the search's report and its record of the root score (SearchResult::score);
//   Black         the game records: every evaluation noted with a move (moveEvals, PDN comments,
//                 training files) favours Black, who moves first;
//   mover         a table entry, written by the parent for the child it searched: positive is
//                 good for the side that moved into the entry's position.
//
// Plies: the helpers below count as the node search does, with the root at ply 1 (ply 0 is only
// the root's parent on the search stack). The evaluation and the database probes are given the
// distance from the root instead (the root at 0), and call them with that distance + 1.
#include "board/board.h"

namespace korvel {

// A score of the side to move (`sideToMove`) seen from White, and back: the same sign change.
constexpr int WhiteView(int score, int sideToMove) { return sideToMove == kWhite ? score : -score; }
constexpr int FromWhiteView(int whiteScore, int sideToMove) { return WhiteView(whiteScore, sideToMove); }

// A score of the side to move seen from Black, and back.
constexpr int BlackView(int score, int sideToMove) { return sideToMove == kBlack ? score : -score; }
constexpr int FromBlackView(int blackScore, int sideToMove) { return BlackView(blackScore, sideToMove); }

// The child's score of its side to move seen from the side that moved into it (a table entry's
// view), and back: a negamax step.
constexpr int MoverView(int childScore) { return -childScore; }

// The side to move at `ply` has just taken the opponent's last piece. One point less per ply, so
// that the search prefers the fastest win.
constexpr int WinAt(int ply) { return 2001 - ply; }

// The side to move at `ply` has no move (or no piece). One point more per ply, so that a lost
// side prefers the longest defence.
constexpr int LossAt(int ply) { return ply - 2002; }

// Magnitudes above this are decisive: a win or a loss found by the search or known from a
// database. No evaluation of a net reaches it.
constexpr int kDecisiveScore = 1800;
constexpr bool IsDecisive(int score) { return score > kDecisiveScore || score < -kDecisiveScore; }

// Plies from the root to the end of the game announced by a decisive score: the winning capture
// of WinAt(p) is made p plies on, the lost side of LossAt(p) is stuck p - 1 plies on.
constexpr int PliesToEnd(int score) {
  const int distance = WinAt(0) - (score < 0 ? -score : score);
  return distance < 0 ? -distance : distance;
}

// Beyond this one side is far ahead: the root search does not take extra time past its limit for
// it, and a node this far below its window does not try the static cut.
constexpr int kOneSidedScore = 1500;

// No score is larger in magnitude; values beyond it are markers that must never be shown or
// averaged as scores (a stopped search, a missing value, an empty book entry).
constexpr int kLargestScore = 2999;
constexpr bool IsScore(int value) { return value >= -kLargestScore && value <= kLargestScore; }

// What a search returns when it was stopped: passed up unchanged, never a score.
constexpr int kStopped = 31000;

}  // namespace korvel
