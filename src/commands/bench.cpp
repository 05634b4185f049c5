#include "commands/bench.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "board/fen.h"
#include "board/move_text.h"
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

constexpr const char* kBenchPositions[] = {
    "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.",
    "B:W18,20,21,22,23,24,25,27,29,30,31,32:B1,2,4,5,6,7,8,9,11,12,14,16.",
    "W:W19,20,21,22,23,24,25,26,29,30,31,32:B2,3,4,5,6,8,9,10,11,12,14,15.",
    "B:W16,17,21,22,24,25,27,28,29,30,31,32:B1,2,3,4,5,7,8,9,10,11,14,20.",
    "W:W17,18,19,22,24,25,27,28,29,30,31,32:B1,3,4,5,6,8,9,10,11,12,13,15.",
    "B:W16,21,22,23,24,25,27,28,29:B1,4,5,8,9,10,13,14,15.",
    "W:W17,19,25,28,29,30,31,32:B4,5,7,9,10,12,15,20,23.",
    "B:W13,16,19,21,23,24,25,27,29,30:B4,6,7,8,9,10,12,14,15.",
    "W:W13,17,18,20,22,23,24,27,29,32:B3,5,6,8,9,10,11,12,15,16.",
    "B:W17,18,20,22,23,24,26,27,28,29:B4,5,7,9,10,11,12,15,16.",
    "W:WK5,23,24,25,26,27,28,29,31,32:B3,4,6,7,8,13,16,17,20.",
    "B:WK2,6,12,24,27,29,31:B3,5,17,20,21,K30.",
    "W:W13,14,20,21,24,28:B5,6,8,11,12,16,27.",
    "B:WK6,7,10,20,21,22,28:B1,5,8,11,12,K15.",
    "W:WK7,13,14,22,25,27,29:B1,5,12,15,20,28.",
    "B:WK3,6,13,20:B4,5,23,27.",
    "W:WK2,10,12,14:B3,5,23,K30,K32.",
    "B:WK2,8,12,14,32:B5,23,K25,K26.",
    "W:W7,11,14,K29:B12,16,K18,20.",
};
constexpr int kBenchCount = sizeof kBenchPositions / sizeof kBenchPositions[0];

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
  for (int* value : values)
    if (words >> word && !ParseIntWord(word, INT_MIN, INT_MAX, *value)) return BenchUsage();
  if (words >> word) return BenchUsage();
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
    request.limits.seconds = kNoTimeLimit;
    request.limits.threads = threads;
    request.memory = SearchMemory::kForgetAll;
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
    PrintOut("%3d %11llu %11.1f %7.0f   %2d/%-2d  %5d  %s\n", i, nodes, ms, nodes / std::max(ms, 0.001),
             result.depth, result.selectiveDepth, result.score, MoveText(result.move).c_str());
    std::fflush(stdout);
    totalNodes += nodes;
    totalMs += ms;
    totalHelperNodes += helper;
  }
  PrintOut("\nNodes searched : %llu\n", totalNodes);
  PrintOut("Total time     : %.0f ms\n", totalMs);
  PrintOut("Speed          : %.0f kN/s\n", totalNodes / std::max(totalMs, 0.001));
  if (threads > 1)
    PrintOut("Helper threads : %llu nodes (all threads %.0f kN/s)\n", totalHelperNodes,
             (totalHelperNodes + totalNodes) / std::max(totalMs, 0.001));
  std::fflush(stdout);
  return 0;
}

}  // namespace korvel
