// Where the start-up of `korvel-tool engine` goes: the same calls as the tool up to its first
// answer (the engine's start step by step, the console set-up, newgame, and a search of the start
// position for 0.01 s), each timed once, in this fresh process, as a user meets them. Prints one
// line per step: name, wall milliseconds, processor milliseconds (user + system), minor page
// faults. benchmarks/startup/startup_bench runs it several times and takes the medians.
//
//   bench_engine_start [--hash MB]      (64 by default, as korvel-tool engine)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "commands/console_engine.h"
#include "search/engine.h"
#include "search/search_service.h"

namespace {

using korvel::engine;

struct Mark {
  std::chrono::steady_clock::time_point wall;
  double cpuMs;
  long minorFaults;
};

Mark Now() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return {std::chrono::steady_clock::now(), ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_minflt};
}

struct Step {
  std::string name;
  double wallMs;
  double cpuMs;
  long faults;
};

class StepTimer {
 public:
  StepTimer() : last_(Now()) {}
  void End(const std::string& name) {
    const Mark now = Now();
    steps_.push_back({name, std::chrono::duration<double, std::milli>(now.wall - last_.wall).count(),
                      now.cpuMs - last_.cpuMs, now.minorFaults - last_.minorFaults});
    last_ = now;
  }
  const std::vector<Step>& Steps() const { return steps_; }

 private:
  Mark last_;
  std::vector<Step> steps_;
};

}  // namespace

int main(int argc, char** argv) {
  int hashMegabytes = 64;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hash") == 0 && i + 1 < argc) {
      hashMegabytes = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_engine_start [--hash MB]\n");
      return 2;
    }
  }
  if (hashMegabytes < 1) {
    std::fprintf(stderr, "--hash must be at least 1\n");
    return 2;
  }

  StepTimer timer;
  engine.afterStartStep = [&](const char* step) { timer.End(step); };
  if (!korvel::PrepareConsoleEngine("", hashMegabytes)) return 1;
  engine.afterStartStep = nullptr;
  timer.End("console set-up");

  korvel::ForgetAll(engine);
  timer.End("newgame");

  korvel::SearchRequest request;
  korvel::SetStartPosition(request.start);
  request.limits.depth = 64;
  request.limits.seconds = 0.01f;
  request.memory = korvel::SearchMemory::kForgetHistories;
  korvel::SearchService service(engine);
  const korvel::SearchAnswer result = service.Search(request);
  timer.End("go 0.01");
  if (result.move == korvel::kNoMove) {
    std::fprintf(stderr, "the search found no move\n");
    return 1;
  }

  double wall = 0, cpu = 0;
  long faults = 0;
  for (const Step& step : timer.Steps()) {
    std::printf("%s\t%.3f\t%.3f\t%ld\n", step.name.c_str(), step.wallMs, step.cpuMs, step.faults);
    wall += step.wallMs;
    cpu += step.cpuMs;
    faults += step.faults;
  }
  std::printf("total\t%.3f\t%.3f\t%ld\n", wall, cpu, faults);
  return 0;
}
