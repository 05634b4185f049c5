#include "search/root_search.h"

#include <cstdlib>
#include <cstring>

#include "board/movegen.h"
#include "book/book_moves.h"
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
    if (helper.completedDepth > bestDepth || (helper.completedDepth == bestDepth && helper.completedScore > bestScore)) {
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

  // 1.
  engine.tableAge = static_cast<std::uint8_t>((engine.tableAge + 1) % kTableAges);
  MoveList rootMoves;
  GenerateMoves(givenRoot, rootMoves);
  if (rootMoves.count == 0) return root;

  // 2.
  Move rootMove = rootMoves.moves[0];
  ResetForRootSearch(state);
  result.startTimeMs = SearchClockMs();
  result.rootMoveCount = rootMoves.count;
  std::memcpy(state.keys, engine.keyHistory, sizeof state.keys);

  // 3. The book answers without a search.
  if (engine.settings.UseBook != 0 && engine.book &&
      ChooseBookMove(*engine.book, givenRoot, rootMove) != kNoBookValue) {
    root.move = rootMove;
  } else {
    // 4. Rebuild the root from the game record, with the keys of the game's positions.
    root.move = rootMove;
    Board rootBoard = givenRoot;
    ReplayGame(engine.game, rootBoard, std::span<std::uint64_t>(state.keys, kKeyHistorySize));
    state.gameMoves = engine.game.currentPly;
    state.keys[state.gameMoves] = rootBoard.hashKey;
    const int rootSide = rootBoard.sideToMove;
    const bool withHelpers = !state.isHelper && &state == engine.mainState.get() && engine.settings.Threads.load() > 1;
    HelperPool pool;
    if (withHelpers) StartHelpers(engine, pool, rootBoard);

    // 5. Iterations, two plies at a time, each inside an aspiration window around the last score.
    const int depthLimit = engine.settings.depthLimit;
    int depth = depthLimit < 4 ? depthLimit : 2;
    int center = 0;
    int last = 0;
    while (last != kStopped && depth <= depthLimit) {
      result.depth = depth;
      engine.timeFactor = 1.0f;
      state.ply[1].board = rootBoard;
      state.ply[1].board.hashKey = ComputeHash(rootBoard);
      int halfWindow = depth < 8 ? 4000 : (std::abs(last) >> 3) + 20;
      for (;;) {
        const int value = SearchNode(state, 1, depth, center - halfWindow, center + halfWindow, true, rootMove);
        if (rootMove != kNoMove) root.move = rootMove;
        const bool inside = value > center - halfWindow && value < center + halfWindow;
        if (inside && value != kStopped) {
          state.completedDepth = depth;
          state.completedScore = value;
          state.completedMove = root.move;
        }
        if (value == kStopped) {
          if (std::abs(result.score) <= 2999) center = WhiteView(result.score, rootSide);
          last = kStopped;
          break;
        }
        result.score = WhiteView(value, rootSide);
        last = value;
        // A forced move needs no deep search, unless the user asked for analysis.
        if (rootMoves.count == 1 && depthLimit >= 7 && !engine.analysisMode) last = kStopped;
        const double elapsed = (SearchClockMs() - result.startTimeMs) / 1000.0;
        if (elapsed > engine.settings.timeLimit * searchParams.iterationTime || std::abs(last) > 2001 - depth) {
          result.rootMovesDone++;
          last = kStopped;
        }
        center = value;
        if (inside) {
          depth += 2;
          break;
        }
        // Outside the window: widen it around the new value and search the same depth again.
        halfWindow = halfWindow <= 150 ? 2 * halfWindow : 4000;
      }
    }

    // 6.
    root.score = center;
    if (withHelpers) {
      StopHelpers(pool);
      if (state.completedScore <= 1800) TakeBestHelperResult(engine, pool.helperCount, state, rootSide, root);
    }
  }

  // 7.
  result.databaseHits = state.eval.databaseHits;
  if (!(engine.stopSearch.load() & 1)) ReportSearch(engine, result, root.move, false);
  // 8. A book move scores 0.
  return root;
}

}  // namespace korvel
