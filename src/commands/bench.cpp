/*
 * Runs a fixed set of positions through the search one after another and prints a row for each,
 * then the totals. Arguments are checked before the engine starts, and the table is sized and the
 * nets checked before the first search. Each failure on the way ends the run with exit code 1. The
 * positions share one service and the global engine, so each request has to ask for a clean start
 * itself.
 */
#include "commands/bench.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "board/fen.h"
#include "board/move_text.h"
#include "commands/bench_positions.h"
#include "commands/console_engine.h"
#include "commands/console_output.h"
#include "commands/option_reader.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "search/engine.h"
#include "search/engine_report.h"
#include "search/search_report.h"
#include "search/search_service.h"
#include "settings/program_name.h"

namespace korvel {
namespace {

int BenchUsage() {
  PrintOut("usage : bench [depth] [hashMB] [threads]\n");
  return CommandFailed();
}

}  // namespace

int RunBench(const std::string& tail) {
  AttachConsoleOutput();
  int depth = 20, hashMegabytes = 128, threads = 1;
  // Up to three whole numbers after the command word; "bench 2O" is refused rather than read as 2.
  std::istringstream words(tail);
  std::string word;
  words >> word;  // the command word
  int* const values[] = {&depth, &hashMegabytes, &threads};
  // A missing word stops the test before parsing and leaves the default: "bench 12" gives depth 12
  // with 128 MB and one thread.
  for (int* value : values)
    if (words >> word && !ParseIntWord(word, INT_MIN, INT_MAX, *value)) return BenchUsage();
  if (words >> word) return BenchUsage();
  // Out-of-range depths are pulled in, not refused: 0 becomes 1 and 100 becomes 64.
  depth = std::clamp(depth, 1, 64);
  threads = ClampThreads(threads);

  if (!StartConsoleEngine()) return 1;
  SetThreads(engine.settings, threads);
  if (!engine.table.Resize(hashMegabytes)) {
    PrintOut("Could not allocate a %d MB hash table\n", hashMegabytes);
    return 1;
  }
  if (!AllNetsLoaded()) return 1;

  std::string suffix;
  if (threads > 1) suffix = ", " + std::to_string(threads) + " threads (nodes : the main thread's)";
  PrintOut("%s bench : depth %d, hash %d MB, %d positions%s\n", kProgramBanner, depth, hashMegabytes,
           kBenchCount, suffix.c_str());
  PrintOut("%s\n", EngineReport(engine).c_str());
  PrintOut("  #       nodes    time(ms)    kN/s   depth   eval  best move\n");

  SearchService service(engine);
  unsigned long long totalNodes = 0, totalHelperNodes = 0;
  double totalMs = 0;
  for (int i = 1; i <= kBenchCount; ++i) {
    char text[256];
    std::snprintf(text, sizeof text, "%s", kBenchPositions[i - 1]);
    Board position;
    if (!ReadFen(text, position)) {
      PrintOut("Invalid bench position %d : %s\n", i, text);
      return 1;
    }
    // Every position starts a new game, from an empty table and empty histories, so one thread
    // repeats its node counts exactly.
    SearchRequest request;
    request.id = static_cast<std::uint64_t>(i);
    request.start = position;
    request.limits.depth = depth;
    // Depth alone ends the search; a time limit would make node counts depend on the machine's
    // speed.
    request.limits.seconds = kNoTimeLimit;
    request.limits.threads = threads;
    request.memory = SearchMemory::kForgetAll;
    // A book move would come without a search and leave nothing to measure.
    request.book = false;

    const auto start = Clock::now();
    const SearchAnswer result = service.Search(request);
    const double ms = MillisecondsSince(start);
    if (!result.error.empty()) {
      PrintOut("Bench position %d : %s\n", i, result.error.c_str());
      return 1;
    }
    const unsigned long long nodes = result.nodes;
    const unsigned long long helper = result.helperNodes;
    // Nodes per millisecond equal thousands per second: 3,000,000 nodes in 1,500 ms print as 2000.
    // The floor of 0.001 ms avoids a division by zero.
    PrintOut("%3d %11llu %11.1f %7.0f   %2d/%-2d  %5d  %s\n", i, nodes, ms, nodes / std::max(ms, 0.001),
             result.depth, result.selectiveDepth, result.score, MoveText(result.move).c_str());
    // Shows each row as soon as its search ends, even when the output is buffered through a pipe.
    std::fflush(stdout);
    totalNodes += nodes;
    totalMs += ms;
    totalHelperNodes += helper;
  }
  PrintOut("\nNodes searched : %llu\n", totalNodes);
  PrintOut("Total time     : %.0f ms\n", totalMs);
  // Total nodes over total time, so long searches weigh more than in an average of the rows'
  // speeds.
  PrintOut("Speed          : %.0f kN/s\n", totalNodes / std::max(totalMs, 0.001));
  if (threads > 1)
    PrintOut("Helper threads : %llu nodes (all threads %.0f kN/s)\n", totalHelperNodes,
             (totalHelperNodes + totalNodes) / std::max(totalMs, 0.001));
  std::fflush(stdout);
  return 0;
}

}  // namespace korvel
