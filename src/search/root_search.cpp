#include "search/root_search.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/movegen.h"
#include "board/score.h"
#include "book/book_moves.h"
#include "search/aspiration.h"
#include "search/engine.h"
#include "search/helper_threads.h"
#include "search/node_search.h"
#include "search/root_lines.h"
#include "search/search_clock.h"
#include "search/search_context.h"
#include "search/search_params.h"
#include "search/search_report.h"

namespace korvel {
namespace {

// The main thread deepens two plies at a time from depth 2; a limit below 4 is searched at once.
constexpr int kFirstDepth = 2;
constexpr int kDepthStep = 2;
constexpr int kSingleIterationBelow = 4;
// A forced move under a depth limit of at least this is not searched deeper than the first
// iteration: there is nothing to choose.
constexpr int kForcedMoveDepthLimit = 7;

// After the helpers stopped: the deepest completed iteration among the threads (the main thread
// winning ties, an earlier helper winning ties against a later one).
void TakeBestHelperResult(const Engine& engine, int helpers, SearchThreadState& main, int rootSide,
                          RootResult& root) {
  const SearchThreadState* chosen = nullptr;
  int bestDepth = main.completedDepth;
  int bestScore = main.completedScore;
  for (int i = 0; i < helpers; ++i) {
    const SearchThreadState& helper = *engine.helperStates[i];
    if (helper.completedMove == kNoMove) continue;
    if (helper.completedDepth > bestDepth ||
        (helper.completedDepth == bestDepth && helper.completedScore > bestScore)) {
      chosen = &helper;
      bestDepth = helper.completedDepth;
      bestScore = helper.completedScore;
    }
  }
  if (!chosen) return;
  root.move = chosen->completedMove;
  root.score = chosen->completedScore;
  main.result.score = WhiteView(root.score, rootSide);
  main.result.depth = chosen->completedDepth;
  std::memcpy(main.result.pv, chosen->result.pv, sizeof main.result.pv);
  main.result.pvLength = chosen->result.pvLength;
}

// The thread's state made ready for a search of the context's root: its result and plies reset,
// its stop checks as often as the limits need, and the key of every game position before the
// root in place, so that the repetition test sees them.
void PrepareRootState(const SearchContext& search, SearchThreadState& state, int rootMoveCount) {
  ResetForRootSearch(state);
  state.search = &search;
  state.timeFactor = 1.0f;
  if (search.Timed()) state.checkInterval = std::min(state.checkInterval, kTimedCheckInterval);
  if (search.limits.nodes != 0) state.checkInterval = std::min(state.checkInterval, kNodeLimitCheckInterval);
  state.result.startTimeMs = SearchClockMs();
  state.result.rootMoveCount = rootMoveCount;
  state.gameMoves = static_cast<int>(search.gameKeys.size());
  std::copy(search.gameKeys.begin(), search.gameKeys.end(), state.keys);
  state.keys[state.gameMoves] = search.root.hashKey;
  state.excludedCount = static_cast<int>(search.excluded.size());
  std::copy(search.excluded.begin(), search.excluded.end(), state.excluded);
}

// The root moves the search may play: those the request does not leave out, in generation order.
int SearchableMoves(const SearchContext& search, const MoveList& rootMoves, MoveList& searchable) {
  searchable.count = 0;
  for (int i = 0; i < rootMoves.count; ++i)
    if (std::find(search.excluded.begin(), search.excluded.end(), rootMoves.moves[i]) == search.excluded.end())
      searchable.moves[searchable.count++] = rootMoves.moves[i];
  return searchable.count;
}

// Iterative deepening, two plies at a time: the main thread searches the even depths (one
// iteration at the limit below 4) and each iteration's move is tried first by the next. Returns
// the root's score; root.move holds the move.
int DeepenIteratively(const SearchContext& search, SearchThreadState& state, int rootMoveCount, RootResult& root) {
  SearchResult& result = state.result;
  const Board& rootBoard = search.root;
  const int rootSide = rootBoard.sideToMove;
  const int depthLimit = search.limits.depth;
  Move rootMove = root.move;
  int depth = depthLimit < kSingleIterationBelow ? depthLimit : kFirstDepth;
  int center = 0;
  bool deepen = true;
  // Decided after every result, also one outside its window: the iteration still ends with a
  // result inside it, and only then does the last decision count.
  const auto decideDeepening = [&](int value) {
    result.score = WhiteView(value, rootSide);
    // A forced move needs no deep search at a depth limit, unless the user asked for analysis.
    // Under a time limit it takes its time all the same: the time of this move cannot be kept
    // for another, and searching the one position the move leads to fills the table for the
    // next move.
    deepen = !(rootMoveCount == 1 && depthLimit >= kForcedMoveDepthLimit && !search.analyse && !search.Timed());
    // No new iteration once most of the time is gone, nor after a win or loss within this depth.
    const double elapsed = (SearchClockMs() - result.startTimeMs) / 1000.0;
    if (!TimeForAnotherIteration(elapsed, search.limits.seconds, searchParams.iterationTime) ||
        std::abs(value) > WinAt(depth)) {
      result.rootMovesDone++;
      deepen = false;
    }
  };
  while (deepen && depth <= depthLimit) {
    result.depth = depth;
    state.timeFactor = 1.0f;
    const int value = SearchIteration(state, rootBoard, depth, center, rootMove, decideDeepening);
    if (rootMove != kNoMove) root.move = rootMove;
    if (value == kStopped) {
      // The score the root had reached in the stopped iteration, when it has one. Several lines
      // answer with the best complete one, so that the answer is the first of its lines.
      if (IsScore(result.score)) center = FromWhiteView(result.score, rootSide);
      if (state.lines.count > 1) FollowBestLine(state, root.move, center);
      break;
    }
    center = value;
    if (state.lines.count > 1) {
      const bool complete = SearchOtherLines(state, rootBoard, depth, rootMove, value, root.move, center);
      rootMove = root.move;
      if (!complete) break;
      // The other lines took time of their own: the rule for another iteration is asked again.
      const double elapsed = (SearchClockMs() - result.startTimeMs) / 1000.0;
      if (!TimeForAnotherIteration(elapsed, search.limits.seconds, searchParams.iterationTime)) deepen = false;
    }
    depth += kDepthStep;
  }
  EndLines(state);
  return center;
}

}  // namespace

RootResult SearchRoot(const SearchContext& search, SearchThreadState& state) {
  Engine& engine = *state.engine;
  RootResult root;

  // A new age first, so that entries of earlier searches give way before this search's own.
  engine.table.NewSearch();
  MoveList rootMoves;
  GenerateMoves(search.root, rootMoves);
  if (rootMoves.count == 0) return root;

  MoveList searchable;
  if (SearchableMoves(search, rootMoves, searchable) == 0) return root;

  root.move = searchable.moves[0];  // what a search stopped before its first result plays
  PrepareRootState(search, state, searchable.count);
  BeginLines(state, search.lines, searchable.count);

  Move bookMove = root.move;
  if (search.book && engine.book && ChooseBookMove(*engine.book, search.root, bookMove) != kNoBookValue) {
    root.move = bookMove;  // a book move is played without a search and scores 0
    root.fromBook = true;
  } else {
    const bool withHelpers = !state.isHelper && &state == engine.mainState.get() && search.threads > 1;
    HelperPool pool;
    if (withHelpers) StartHelpers(engine, pool, search, search.root);
    root.score = DeepenIteratively(search, state, searchable.count, root);
    if (withHelpers) {
      StopHelpers(pool);
      // A win the main thread found is kept; otherwise a deeper helper may have the better move.
      // The helpers search the first line only, so several lines stay the main thread's.
      if (state.completedScore <= kDecisiveScore && state.lines.count == 1)
        TakeBestHelperResult(engine, pool.helperCount, state, search.root.sideToMove, root);
    }
  }

  // A search stopped from outside (the window's stop or move-now) ends without a final report:
  // its progress reports already showed what it found.
  state.result.databaseHits = state.eval.databaseHits;
  if (!engine.stopSearch.load()) ReportSearch(state, root.move, false);
  return root;
}

}  // namespace korvel
