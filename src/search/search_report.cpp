#include "search/search_report.h"

#include <cstdio>
#include <cstdlib>

#include "board/move_text.h"
#include "board/score.h"
#include "search/engine.h"
#include "search/search_clock.h"

namespace korvel {

std::string FormatCount(std::uint64_t count) {
  char text[100];
  if (count < 1000) std::snprintf(text, sizeof text, "%d n", static_cast<int>(count));
  else if (count <= 999999) std::snprintf(text, sizeof text, "%.2f kn", static_cast<double>(static_cast<float>(count) / 1000.0f));
  else std::snprintf(text, sizeof text, "%.2f Mn", static_cast<double>(static_cast<float>(count) / 1000000.0f));
  return text;
}

std::uint64_t HelperNodes(const Engine& engine) {
  const int helpers = engine.settings.Threads.load() - 1;
  std::uint64_t total = 0;
  for (int i = 0; i < helpers && i < static_cast<int>(engine.helperStates.size()); ++i)
    total += engine.helperStates[i]->publishedNodes.load(std::memory_order_relaxed);
  return total;
}

std::string StatusText(const Engine& engine, bool inProgress) {
  char text[256];
  int length = std::snprintf(text, sizeof text, "Red: %d   White: %d                           ",
                             engine.board.pieceCount[kBlack], engine.board.pieceCount[kWhite]);
  if (engine.analysisMode)
    length += std::snprintf(text + length, sizeof text - length, "Analyzing (to %d-ply)  ", engine.settings.depthLimit);
  else
    length += std::snprintf(text + length, sizeof text - length, "Limits: %d-ply   %gs  ", engine.settings.depthLimit,
                            static_cast<double>(engine.settings.timeLimit));
  // The second trailing blank gives way to the searching mark (or to nothing).
  std::string status(text, length - 1);
  if (inProgress) status += "(searching...)";
  return status + "\n";
}

void ReportSearch(Engine& engine, const SearchResult& result, Move move, bool inProgress) {
  if (move != kNoMove) engine.shownMove = move;
  else if (result.pvLength > 0) engine.shownMove = result.pv[0];
  if (engine.analysisMode && (move != kNoMove || result.pvLength > 0) && engine.listener.analysisMove)
    engine.listener.analysisMove(engine.shownMove);

  std::uint64_t nodes = result.nodes;
  if (&result == &engine.mainState->result) nodes += HelperNodes(engine);
  const double seconds = (SearchClockMs() - result.startTimeMs) / 1000.0;
  const int speed = seconds > 0 ? static_cast<int>(nodes / (seconds * 1000.0)) : 0;

  int shown = result.score;
  if (!IsScore(shown)) shown = engine.shownScore;
  else engine.shownScore = shown;

  // A smile when the computer's side is clearly winning, once the search is deep enough to mean it.
  const char* mood = "";
  if (result.depth > 6) {
    const int own = engine.computerSide == kComputerBlack ? -shown : engine.computerSide == kComputerWhite ? shown : 0;
    if (own > 200) mood = ":-D  ";
    else if (own > 40) mood = ":-)  ";
  }

  char line[512];
  std::string details = mood;
  std::snprintf(line, sizeof line, "Eval: %d  Depth: %d/%d (%d/%d)  ", -shown, result.depth, result.maxPly,
                result.rootMovesDone, result.rootMoveCount);
  details += line;
  if (IsDecisive(shown)) {
    std::snprintf(line, sizeof line, shown < 0 ? "(Red wins in %d)" : "(White wins in %d)", PliesToEnd(shown));
    details += line;
  }
  details += "\n";
  std::snprintf(line, sizeof line, "Move: %s   Time: %.2fs   Speed %d KN/s   Nodes: %s (db: %s) \n",
                MoveText(engine.shownMove).c_str(), seconds, speed, FormatCount(nodes).c_str(),
                FormatCount(result.databaseHits).c_str());
  details += line;
  details += LineText(result.pv, result.pvLength);

  const std::string text = StatusText(engine, inProgress) + details;
  std::lock_guard<std::mutex> guard(engine.reportLock);
  engine.lastReport = details;
  if (engine.listener.report) engine.listener.report(text);
}

}  // namespace korvel
