#include "search/engine.h"

#include <cstdlib>
#include <ctime>
#include <system_error>

#include "book/book_file.h"
#include "book/builtin_book.h"
#include "nn/nets_loader.h"
#include "search/root_search.h"
#include "search/search_clock.h"
#include "search/search_params.h"

namespace korvel {

Engine engine;

namespace {

// Runs the posted jobs in order, waiting for more when none is left, until the engine ends.
void SearchThreadBody(Engine& engine) {
  for (;;) {
    engine.goEvent.Wait();
    for (;;) {
      if (engine.quitSearchThread.load()) return;
      EngineJob job;
      {
        std::lock_guard<std::mutex> guard(engine.jobLock);
        if (engine.jobs.empty()) break;
        job = std::move(engine.jobs.front());
        engine.jobs.pop_front();
      }
      job();
    }
  }
}

}  // namespace

Engine::Engine() = default;

Engine::~Engine() {
  if (searchThreadRunning) {
    quitSearchThread.store(true);
    stopSearch.store(true);
    goEvent.Signal();
    searchThread.join();
  }
}

namespace {

// StartEngine's steps. Each returns false when the start must stop there, with startFailure set.

// The nets come first: their widest first layer sizes every search thread's accumulators.
bool LoadEngineNets(Engine& engine) {
  engine.netsLoaded = LoadNets(engine.nets, engine.netsFileName);
  return true;
}

bool LoadEngineSearchParams(Engine&) {
  LoadSearchParams("search_params.txt");
  return true;
}

bool CreateEngineBook(Engine& engine) {
  engine.book = std::make_unique<OpeningBook>();
  // The book chooses among its moves with the C library's generator.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  return true;
}

// The main thread's state only: a helper's state is made when a search first uses that many
// threads (EnsureHelperStates).
bool AllocateEvaluationBuffers(Engine& engine) {
  engine.accumulatorWidth = LargestFirstLayerSize(engine.nets);
  engine.mainState = CreateSearchThreadState(engine, engine.accumulatorWidth);
  if (!engine.mainState || engine.nets.outOfMemory) {
    engine.startFailure = EngineStartFailure::kOutOfMemory;
    return false;
  }
  return true;
}

// A size the machine cannot give falls back to 64 MB.
bool SizeEngineTable(Engine& engine) {
  if (searchParams.threads > 0) SetThreads(engine.settings, std::min(searchParams.threads, kMaxThreads));
  if (!engine.table.Resize(engine.settings.HashSize)) engine.table.Resize(kFallbackHashMegabytes);
  return true;
}

bool LoadEngineBookFile(Engine& engine) {
  // The book built into the program first, the user's own book file on top.
  LoadBuiltinBook(*engine.book);
  LoadBook(*engine.book, kBookFileName);
  return true;
}

bool OpenEngineDatabase(Engine& engine) {
  OpenDefaultEndgameDb(engine.database, engine.settings);
  return true;
}

bool StartSearchThread(Engine& engine) {
  try {
    engine.searchThread = std::thread(SearchThreadBody, std::ref(engine));
    engine.searchThreadRunning = true;
  } catch (const std::system_error&) {
    engine.startFailure = EngineStartFailure::kNoSearchThread;
  }
  return engine.searchThreadRunning;
}

struct StartStep {
  const char* name;
  bool (*run)(Engine& engine);
};

constexpr StartStep kStartSteps[] = {
    {"nets", LoadEngineNets},
    {"search parameters", LoadEngineSearchParams},
    {"book", CreateEngineBook},
    {"evaluation buffers", AllocateEvaluationBuffers},
    {"table", SizeEngineTable},
    {"book file", LoadEngineBookFile},
    {"database", OpenEngineDatabase},
    {"search thread", StartSearchThread},
};

}  // namespace

bool StartEngine(Engine& engine) {
  if (engine.started) return engine.startFailure == EngineStartFailure::kNone;
  engine.started = true;
  for (const StartStep& step : kStartSteps) {
    const bool done = step.run(engine);
    if (engine.afterStartStep) engine.afterStartStep(step.name);
    if (!done) return false;
  }
  return true;
}

const char* StartFailureText(const Engine& engine) {
  switch (engine.startFailure) {
    case EngineStartFailure::kOutOfMemory:
      return "Not enough memory for the search and the neural nets";
    case EngineStartFailure::kNoSearchThread:
      return "Cannot Create Thread";
    default:
      return "";
  }
}

bool PostJob(Engine& engine, EngineJob job) {
  if (!engine.searchThreadRunning) return false;
  {
    std::lock_guard<std::mutex> guard(engine.jobLock);
    engine.jobs.push_back(std::move(job));
  }
  engine.goEvent.Signal();
  return true;
}

void ForgetHistories(Engine& engine) {
  if (engine.mainState) ClearHistory(engine.mainState->history);
  for (auto& helper : engine.helperStates) ClearHistory(helper->history);
}

void ForgetAll(Engine& engine) {
  ForgetHistories(engine);
  engine.table.Clear();
  engine.table.ResetAge();
}

int EnsureHelperStates(Engine& engine, int wanted) {
  while (static_cast<int>(engine.helperStates.size()) < wanted) {
    auto state = CreateSearchThreadState(engine, engine.accumulatorWidth);
    if (!state) break;
    state->checkInterval = kUntimedCheckInterval;
    engine.helperStates.push_back(std::move(state));
  }
  return std::min(wanted, static_cast<int>(engine.helperStates.size()));
}

}  // namespace korvel
