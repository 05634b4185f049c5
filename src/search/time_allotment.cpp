#include "search/time_allotment.h"

#include <algorithm>

namespace korvel {
namespace {

// The moves of an ending with a few kings: it is played to its end, or to the quiet-ply draw,
// and a side with no time left for it plays it badly.
constexpr int kFewestMovesLeft = 16;
// A side that has less time than its opponent spends a little less, down to this share, so that
// it does not fall further behind; a side ahead on the clock keeps to its plan.
constexpr double kBehindOnTheClock = 0.8;
// What of the increment a move spends: it comes back after the move, but not all of it is kept
// for the moves ahead of a long game.
constexpr double kIncrementShare = 0.8;
// The longest move may spend half the increment beyond its share of the clock: the other half
// builds the clock up again when it runs low.
constexpr double kLongestIncrementShare = 0.5;
// Each move still to come costs this much on a referee's clock beyond its search (the answer's
// way out, the clock read): the plan keeps it aside for all of them, so that a long ending played
// on the last seconds is still played, fast, rather than lost on time.
constexpr double kPerMoveReserveSeconds = 0.02;

}  // namespace

int ExpectedMovesLeft(int pieces) { return std::max(kFewestMovesLeft, 20 + pieces); }

double PhaseWeight(int pieces) {
  if (pieces >= 22) return 0.6;  // the opening: book lines and well-known play
  if (pieces >= 20) return 0.9;
  if (pieces >= 12) return 1.25;  // the middle game, where most games are won and lost
  if (pieces >= 8) return 1.0;
  return 0.7;  // the ending: few moves to choose from, and the database knows the smallest
}

MoveTime AllotMoveTime(const GameTime& game, int pieces, int rootMoves) {
  const double own = game.ownSeconds;
  const double increment = std::max(0.0, game.incrementSeconds);
  MoveTime time;
  // The increment only arrives once the move is made: the longest a move may take is a share of
  // what is on the clock now, and never its last moments.
  time.longest = std::min(own * kLongestShare + kLongestIncrementShare * increment, own - kClockOverheadSeconds);
  time.longest = std::max(time.longest, kShortestMove);

  int movesLeft = ExpectedMovesLeft(pieces);
  if (game.movesToGo > 0) movesLeft = std::min(movesLeft, game.movesToGo + 1);
  const double reserve = kClockOverheadSeconds + kPerMoveReserveSeconds * (movesLeft + 2);
  double share = std::max(0.0, own - reserve) / movesLeft * PhaseWeight(pieces);
  if (game.opponentSeconds > 0 && own < game.opponentSeconds)
    share *= std::max(kBehindOnTheClock, own / game.opponentSeconds);
  time.target = share + kIncrementShare * increment;
  if (rootMoves == 1) time.target *= kForcedMoveShare;
  time.target = std::clamp(time.target, kShortestMove, time.longest);
  return time;
}

}  // namespace korvel
