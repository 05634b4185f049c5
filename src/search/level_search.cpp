#include "search/level_search.h"

#include <algorithm>
#include <cmath>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "board/score.h"
#include "search/engine.h"
#include "search/node_search.h"
#include "search/search_context.h"
#include "search/search_style.h"

namespace korvel {
namespace {

// Every root move's exact score (a full window for each), from searches `depth` plies deep, on a
// state prepared by a search of the same root. False when the search was stopped.
bool ScoreRootMoves(SearchThreadState& state, const Board& root, int depth, const MoveList& moves, int* scores) {
  PlyEntry& parent = state.ply[1];
  parent.board = root;
  parent.board.hashKey = ComputeHash(root);
  // A capture at the root is forced and is looked past, as the node search does.
  const int childDepth = moves.captureCount != 0 ? depth : depth - 1;
  const int captureLook = state.search->style.captureLook;
  for (int i = 0; i < moves.count; ++i) {
    const Move move = moves.moves[i];
    PlyEntry& child = state.ply[2];
    child.board = parent.board;
    ApplyMove(child.board, move);
    SetChildNetFields(state.engine->nets, parent.net, child.net, child.board, move);
    state.result.nodes++;
    child.pvLength = 0;
    state.keys[state.gameMoves + 1] = child.board.hashKey;
    if (child.board.pieceCount[0] == 0 || child.board.pieceCount[1] == 0) {
      scores[i] = WinAt(1);
      continue;
    }
    int value = 0;
    if (childDepth < 1) {
      value = Quiesce(state, 2, -kLargestScore, kLargestScore, captureLook);
    } else {
      Move reply = kNoMove;
      value = SearchNode(state, 2, childDepth, -kLargestScore, kLargestScore, true, reply);
    }
    if (value == kStopped) return false;
    scores[i] = MoverView(value);
  }
  return true;
}

// One of the moves within the margin of the best, each weighted by exp((score - best) / spread).
int ChooseNearBest(const int* scores, int count, const SearchStyle& style, LevelDice& dice) {
  const int best = *std::max_element(scores, scores + count);
  double weights[kMaxMoves];
  double total = 0;
  for (int i = 0; i < count; ++i) {
    weights[i] = scores[i] >= best - style.choiceMargin
                     ? std::exp((scores[i] - best) / static_cast<double>(std::max(1, style.choiceSpread)))
                     : 0.0;
    total += weights[i];
  }
  double draw = dice.Draw() * total;
  for (int i = 0; i < count; ++i) {
    if (weights[i] == 0) continue;
    if (draw < weights[i]) return i;
    draw -= weights[i];
  }
  return static_cast<int>(std::max_element(scores, scores + count) - scores);
}

}  // namespace

RootResult SearchAtLevel(const SearchContext& search, SearchThreadState& state) {
  const RootResult best = SearchRoot(search, state);
  const SearchStyle& style = search.style;
  // The moves it may play: the legal ones the request does not leave out.
  MoveList moves;
  GenerateMoves(search.root, moves);
  int kept = 0;
  for (int i = 0; i < moves.count; ++i) {
    if (std::find(search.excluded.begin(), search.excluded.end(), moves.moves[i]) == search.excluded.end())
      moves.moves[kept++] = moves.moves[i];
  }
  moves.captureCount = moves.captureCount != 0 ? kept : 0;
  moves.count = kept;
  // Nothing to weaken: no move or one, a book move (no iteration was searched), a stopped search,
  // or a position the level has clearly won.
  if (best.move == kNoMove || moves.count < 2 || state.completedDepth == 0 || state.engine->stopSearch.load() ||
      best.score >= kClearlyWon || IsDecisive(best.score))
    return best;

  LevelDice dice(style.seed, search.root.hashKey, search.gameKeys.size());
  if (dice.Draw() * 1000 < style.carelessPerMille) {
    // A careless move: a glance one ply deep that takes the position as it stands after the move,
    // with no look at the captures it allows. It misses a shot, its own or the opponent's, and
    // may leave a man where it can be taken.
    SearchContext careless = search;
    careless.limits.depth = 1;
    careless.style.captureLook = 0;
    careless.style.carelessPerMille = 0;
    const RootResult glance = SearchRoot(careless, state);
    state.search = nullptr;
    return glance.move != kNoMove ? glance : best;
  }
  if (style.choiceMargin <= 0) return best;

  // The moves' scores at the depth the search completed, with no node budget of their own: the
  // table holds most of what they need. A clock still stops them, and then the best is played.
  SearchContext scoring = search;
  scoring.limits.nodes = 0;
  state.search = &scoring;
  state.result.nodesAtLastCheck = state.result.nodes;
  int scores[kMaxMoves];
  const int depth = std::max(1, state.completedDepth);
  const bool scored = ScoreRootMoves(state, search.root, depth, moves, scores);
  state.search = nullptr;
  if (!scored) return best;
  const int chosen = ChooseNearBest(scores, moves.count, style, dice);
  // Another move than the search's best: its variation is the move alone, so that what the answer
  // shows begins with what is played.
  if (moves.moves[chosen] != best.move) {
    state.result.pv[0] = moves.moves[chosen];
    state.result.pvLength = 1;
  }
  return RootResult{moves.moves[chosen], scores[chosen]};
}

}  // namespace korvel
