// The cost of several lines: the positions of `korvel bench` searched as it searches them (one
// thread, each from an empty table and empty histories, the book off) for the best move and for
// the best few. Prints, per number of lines, the nodes, the time and the speed; with one line the
// nodes are the bench signature. A pass before the counted ones warms the memory up.
//
//   bench_search_lines [--depth D] [--hash MB] [--lines L]...   (depth 20, 128 MB, lines 1 and 3)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/fen.h"
#include "commands/bench_positions.h"
#include "commands/console_engine.h"
#include "search/engine.h"
#include "search/search_service.h"

namespace {

using korvel::engine;

int Usage() {
  std::printf("usage: bench_search_lines [--depth D] [--hash MB] [--lines L]...   (D 1..64, L 1..%d)\n",
              korvel::kMaxSearchLines);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int depth = 20, hashMegabytes = 128;
  std::vector<int> lineCounts;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return Usage();
    const std::string option = argv[i];
    char* end = nullptr;
    const long value = std::strtol(argv[i + 1], &end, 10);
    if (*end != '\0') return Usage();
    if (option == "--depth" && value >= 1 && value <= 64) depth = static_cast<int>(value);
    else if (option == "--hash" && value >= 1 && value <= (1 << 20)) hashMegabytes = static_cast<int>(value);
    else if (option == "--lines" && value >= 1 && value <= korvel::kMaxSearchLines) lineCounts.push_back(static_cast<int>(value));
    else return Usage();
  }
  if (lineCounts.empty()) lineCounts = {1, 3};

  if (!korvel::StartConsoleEngine()) return 1;
  if (!engine.table.Resize(hashMegabytes)) {
    std::printf("Could not allocate a %d MB hash table\n", hashMegabytes);
    return 1;
  }
  if (!korvel::AllNetsLoaded()) return 1;
  korvel::SetThreads(engine.settings, 1);

  std::printf("bench positions: %d, depth %d, hash %d MB, 1 thread\n", korvel::kBenchCount, depth, hashMegabytes);
  korvel::SearchService service(engine);
  // A first pass, not counted: the table's pages are touched and the database decoded for every
  // count alike, rather than in the first count's time.
  lineCounts.insert(lineCounts.begin(), 0);
  for (const int lines : lineCounts) {
    unsigned long long nodes = 0;
    double ms = 0;
    for (int i = 0; i < korvel::kBenchCount; ++i) {
      korvel::SearchRequest request;
      if (!korvel::ReadFen(korvel::kBenchPositions[i], request.start)) return 1;
      request.limits.depth = depth;
      request.limits.seconds = korvel::kNoTimeLimit;
      request.limits.threads = 1;
      request.memory = korvel::SearchMemory::kForgetAll;
      request.book = false;
      request.lines = std::max(lines, 1);
      const auto start = std::chrono::steady_clock::now();
      const korvel::SearchAnswer answer = service.Search(request);
      ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (!answer.error.empty()) {
        std::printf("position %d: %s\n", i + 1, answer.error.c_str());
        return 1;
      }
      nodes += answer.nodes;
    }
    if (lines == 0) continue;
    std::printf("lines %d: nodes %llu  time %.0f ms  speed %.0f kN/s\n", lines, nodes, ms, nodes / std::max(ms, 0.001));
    std::fflush(stdout);
  }
  return 0;
}
