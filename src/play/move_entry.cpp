/*
 * Matches the landing squares entered so far against the legal moves, which are generated afresh
 * on each call instead of being kept between steps. Enter and NextLandings share one prefix
 * filter, MovesBeginningWith, and differ in what they read from its candidates. The route decides
 * which position counts: before_ and origin_ have meaning only while route_ is non-empty.
 */
#include "play/move_entry.h"

#include <algorithm>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "game_records/move_path.h"

namespace korvel {

std::vector<MoveEntry::Candidate> MoveEntry::MovesBeginningWith(const Board& shown, int from,
                                                                const std::vector<int>& landings) const {
  // A multiple jump entered part of the way is matched from the position before it.
  const Board& start = route_.empty() ? shown : before_;
  // During a route `from` is the piece's latest landing, while generated moves start at its first
  // square.
  const int origin = route_.empty() ? from : origin_;
  std::vector<Candidate> found;
  MoveList moves;
  GenerateMoves(start, moves);
  for (int i = 0; i < moves.count; ++i) {
    if (MoveFrom(moves.moves[i]) != origin) continue;
    const MovePath path = LandingPath(moves.moves[i]);
    std::vector<int> squares(path.bits, path.bits + path.count);
    // The size test comes first so that std::equal cannot read past a shorter path. Empty
    // `landings` match every move of the piece.
    if (squares.size() >= landings.size() && std::equal(landings.begin(), landings.end(), squares.begin()))
      found.push_back({moves.moves[i], std::move(squares)});
  }
  return found;
}

StepResult MoveEntry::Enter(Board& shown, int from, int to, Move& completed) {
  if (!route_.empty() && from != route_.back()) return StepResult::kRefused;
  std::vector<int> wanted = route_;
  wanted.push_back(to);
  completed = kNoMove;
  bool goesOn = false;
  for (const Candidate& candidate : MovesBeginningWith(shown, from, wanted)) {
    if (candidate.landings.size() == wanted.size()) {
      if (completed == kNoMove) completed = candidate.move;  // the first in generation order
    } else {
      goesOn = true;
    }
  }
  // A whole move wins over a longer one that begins with the same squares.
  if (completed != kNoMove) {
    route_.clear();
    return StepResult::kComplete;
  }
  if (!goesOn) return StepResult::kRefused;
  if (route_.empty()) {
    // Saved on the first step only, and before ApplyJumpStep changes `shown`.
    before_ = shown;
    origin_ = from;
  }
  route_.push_back(to);
  ApplyJumpStep(shown, from, to, PieceCodeAt(shown, from), shown.sideToMove);
  return StepResult::kStep;
}

std::vector<int> MoveEntry::NextLandings(const Board& shown, int from) const {
  std::vector<int> landings;
  if (!route_.empty() && from != route_.back()) return landings;
  for (const Candidate& candidate : MovesBeginningWith(shown, from, route_)) {
    if (candidate.landings.size() <= route_.size()) continue;
    const int next = candidate.landings[route_.size()];
    // Routes that part later can share their next square, which is listed once.
    if (std::find(landings.begin(), landings.end(), next) == landings.end()) landings.push_back(next);
  }
  return landings;
}

}  // namespace korvel
