#include "search/root_search.h"

#include <cstdlib>
#include <cstring>

#include "board/movegen.h"
#include "board/score.h"
#include "book/book_moves.h"
#include "search/aspiration.h"
#include "search/engine.h"
#include "search/helper_threads.h"
#include "search/node_search.h"
#include "search/search_clock.h"
#include "search/search_params.h"
#include "search/search_report.h"

namespace korvel {
namespace {

inline int WhiteView(int score, int side) { return side == kWhite ? score : -score; }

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

}  // namespace

RootResult SearchRoot(const Board& givenRoot, SearchThreadState& state) {
  Engine& engine = *state.engine;
  SearchResult& result = state.result;
  RootResult root;

  // A new age first, so that entries of earlier searches give way before this search's own.
  engine.tableAge = static_cast<std::uint8_t>((engine.tableAge + 1) % kTableAges);
  MoveList rootMoves;
  GenerateMoves(givenRoot, rootMoves);
  if (rootMoves.count == 0) return root;

  Move rootMove = rootMoves.moves[0];  // what a search stopped before its first result plays
  ResetForRootSearch(state);
  const bool timed = engine.settings.timeLimit < kNoTimeLimit;
  if (timed && state.checkInterval > kTimedCheckInterval) state.checkInterval = kTimedCheckInterval;
  result.startTimeMs = SearchClockMs();
  result.rootMoveCount = rootMoves.count;
  std::memcpy(state.keys, engine.keyHistory, sizeof state.keys);

  if (engine.settings.UseBook != 0 && engine.book &&
      ChooseBookMove(*engine.book, givenRoot, rootMove) != kNoBookValue) {
    root.move = rootMove;  // a book move is played without a search and scores 0
  } else {
    // The root is rebuilt from the game record, so that the repetition test sees the keys of
    // every position of the game before it.
    root.move = rootMove;
    Board rootBoard = givenRoot;
    ReplayGame(engine.game, rootBoard, std::span<std::uint64_t>(state.keys, kKeyHistorySize));
    state.gameMoves = engine.game.currentPly;
    state.keys[state.gameMoves] = rootBoard.hashKey;
    const int rootSide = rootBoard.sideToMove;
    const bool withHelpers =
        !state.isHelper && &state == engine.mainState.get() && engine.settings.Threads.load() > 1;
    HelperPool pool;
    if (withHelpers) StartHelpers(engine, pool, rootBoard);

    // Two plies at a time: the main thread searches the even depths (one iteration at the limit
    // below 4) and each iteration's move is tried first by the next.
    const int depthLimit = engine.settings.depthLimit;
    int depth = depthLimit < 4 ? depthLimit : 2;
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
      deepen = !(rootMoves.count == 1 && depthLimit >= 7 && !engine.analysisMode && !timed);
      // No new iteration once most of the time is gone, nor after a win or loss within this depth.
      const double elapsed = (SearchClockMs() - result.startTimeMs) / 1000.0;
      if (!TimeForAnotherIteration(elapsed, engine.settings.timeLimit, searchParams.iterationTime) ||
          std::abs(value) > WinAt(depth)) {
        result.rootMovesDone++;
        deepen = false;
      }
    };
    while (deepen && depth <= depthLimit) {
      result.depth = depth;
      engine.timeFactor = 1.0f;
      const int value = SearchIteration(state, rootBoard, depth, center, rootMove, decideDeepening);
      if (rootMove != kNoMove) root.move = rootMove;
      if (value == kStopped) {
        // The score the root had reached in the stopped iteration, when it has one.
        if (IsScore(result.score)) center = WhiteView(result.score, rootSide);
        break;
      }
      center = value;
      depth += 2;
    }

    root.score = center;
    if (withHelpers) {
      StopHelpers(pool);
      // A win the main thread found is kept; otherwise a deeper helper may have the better move.
      if (state.completedScore <= kDecisiveScore)
        TakeBestHelperResult(engine, pool.helperCount, state, rootSide, root);
    }
  }

  // A search stopped from outside (the window's stop or move-now) ends without a final report:
  // its progress reports already showed what it found.
  result.databaseHits = state.eval.databaseHits;
  if (!(engine.stopSearch.load() & 1)) ReportSearch(engine, result, root.move, false);
  return root;
}

}  // namespace korvel
