#pragma once
// A move's share of a game clock. The search plays a whole game on the time it has, so each move
// gets what is left divided over the moves the game may still last, weighted by the phase (the
// middle game, where most games are decided, gets more than the opening and the ending), plus
// most of the increment; a forced move gets little. The root's unrest may stretch a move past its
// share (search/search_clock.h), but never past the longest a move may take, which always leaves
// time on the clock for the answer to reach the other side and for a busy machine.
#include "search/search_request.h"

namespace korvel {

struct MoveTime {
  double target = 0;   // the time limit the search plays to
  double longest = 0;  // no move takes longer, whatever the root's unrest
};

// Seconds kept aside on every move for what happens around the search: the answer's way out of
// the process, a referee reading its clock, a machine that gives the process no core at once.
constexpr double kClockOverheadSeconds = 0.05;
// Never more than this share of the time left on one move.
constexpr double kLongestShare = 0.25;
// The search always has at least this long: a depth-2 search takes far less.
constexpr double kShortestMove = 0.002;
// A forced move takes this share of the time a move would get: the time is better kept for the
// moves that need it, and a short search of the one reply still fills the table for the next.
constexpr double kForcedMoveShare = 0.1;

// The moves a side may still have to make with `pieces` pieces on the board (both sides): about
// forty-four from the start, and never fewer than a long ending takes.
int ExpectedMovesLeft(int pieces);

// How much of the even share a move of a position with `pieces` pieces gets: less in the opening,
// which the book and the table know well, more in the middle game.
double PhaseWeight(int pieces);

// The move's time from the clock `game` (Running()), for a root with `pieces` pieces on the board
// and `rootMoves` legal moves.
MoveTime AllotMoveTime(const GameTime& game, int pieces, int rootMoves);

}  // namespace korvel
