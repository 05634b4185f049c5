/*
 * Turns a search thread's current result into one progress record and passes it to the search's
 * sink on the calling thread. The result fills the record first, with helper counts added for the
 * main thread; in a search of several lines the best line then replaces score, move and variation.
 * Count formatting stands apart.
 */
#include "search/search_report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/score.h"
#include "search/engine.h"
#include "search/root_lines.h"
#include "search/search_context.h"
#include "search/search_clock.h"

namespace korvel {

// 1500 gives "1.50 kn" and 2500000 gives "2.50 Mn".
std::string FormatCount(std::uint64_t count) {
  char text[100];
  if (count < 1000) std::snprintf(text, sizeof text, "%d n", static_cast<int>(count));
  else if (count <= 999999) std::snprintf(text, sizeof text, "%.2f kn", static_cast<double>(static_cast<float>(count) / 1000.0f));
  else std::snprintf(text, sizeof text, "%.2f Mn", static_cast<double>(static_cast<float>(count) / 1000000.0f));
  return text;
}

std::uint64_t HelperNodes(const Engine& engine, int helpers) {
  std::uint64_t total = 0;
  // Bounded by the states that exist too, as fewer helpers may have been made than asked for.
  // Relaxed loads do: each counter is read on its own, so the sum is a snapshot while helpers run.
  for (int i = 0; i < helpers && i < static_cast<int>(engine.helperStates.size()); ++i)
    total += engine.helperStates[i]->publishedNodes.load(std::memory_order_relaxed);
  return total;
}

void ReportSearch(const SearchThreadState& state, Move move, bool inProgress) {
  if (!state.search || !state.search->reports) return;
  const SearchResult& result = state.result;
  const Engine& engine = *state.engine;
  SearchReport report;
  report.inProgress = inProgress;
  report.depth = result.depth;
  report.selectiveDepth = result.maxPly;
  report.hasScore = IsScore(result.score);
  report.score = result.score;
  report.move = move != kNoMove ? move : result.pvLength > 0 ? result.pv[0] : kNoMove;
  report.pv.assign(result.pv, result.pv + std::max(0, result.pvLength));
  report.nodes = result.nodes;
  if (!state.isHelper) report.nodes += HelperNodes(engine, state.search->threads - 1);
  report.databaseHits = result.databaseHits;
  report.seconds = (SearchClockMs() - result.startTimeMs) / 1000.0;
  // 3000000 nodes in 2 seconds give 1500; a report within the first clock tick gives 0 instead of
  // dividing by zero.
  report.speed = report.seconds > 0 ? static_cast<int>(report.nodes / (report.seconds * 1000.0)) : 0;
  report.rootMovesDone = result.rootMovesDone;
  report.rootMoveCount = result.rootMoveCount;
  report.threads = state.search->threads;
  report.lines = ReportedLines(state, report.move);
  // The result follows the line being searched, which need not be the best.
  if (state.lines.count > 1 && !report.lines.empty()) {
    const SearchLine& best = report.lines.front();
    report.hasScore = true;
    report.score = best.score;
    report.move = best.move;
    report.pv = best.pv;
  }
  state.search->reports(report);
}

}  // namespace korvel
