#include "search/engine.h"

#include <cstdlib>
#include <ctime>
#include <system_error>

#include "book/book_file.h"
#include "book/builtin_book.h"
#include "nn/nets_loader.h"
#include "search/root_search.h"
#include "search/search_params.h"

namespace korvel {

Engine engine;

namespace {

// How long an order or a write of the position waits for a search that is still finishing.
constexpr std::chrono::milliseconds kIdleWait{1000};
constexpr std::chrono::milliseconds kMoveNowWait{500};

// Zeroes the history tables of the main state and every helper state.
void ClearAllHistories(Engine& engine) {
  if (engine.mainState) ClearHistory(engine.mainState->history);
  for (auto& helper : engine.helperStates) ClearHistory(helper->history);
}

// Waits for an order, searches the engine's board and hands the move over, until the engine ends.
void SearchThreadBody(Engine& engine) {
  for (;;) {
    engine.goEvent.Wait();
    if (engine.quitSearchThread.load()) return;
    if (engine.analysisMode) {
      SearchRoot(engine.board, *engine.mainState);
    } else {
      engine.computerSide.store(engine.board.sideToMove);
      if (engine.listener.searchStateChanged) engine.listener.searchStateChanged(true);
      const RootResult result = SearchRoot(engine.board, *engine.mainState);
      if (engine.listener.moveFound) engine.listener.moveFound(result.move, result.score);
    }
    if (engine.listener.searchStateChanged) engine.listener.searchStateChanged(false);
    // thinking drops before idle is signalled: the next order, which waits for idle, sets it
    // again, and this search must not clear it after that.
    engine.thinking.store(0);
    engine.idleEvent.Signal();
  }
}

}  // namespace

Engine::Engine() {
  SetStartPosition(board);
  ResetGame(game);
  idleEvent.Signal();  // idle until the first order
}

Engine::~Engine() {
  if (searchThreadRunning) {
    quitSearchThread.store(true);
    stopSearch.store(1);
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

bool SetEngineStartPosition(Engine& engine) {
  SetStartPosition(engine.board);
  StartGameFrom(engine.game, engine.board);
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
    {"start position", SetEngineStartPosition},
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

bool WaitForIdle(Engine& engine, std::chrono::milliseconds limit) { return engine.idleEvent.WaitFor(limit); }

bool OrderSearch(Engine& engine) {
  if (!engine.searchThreadRunning || !WaitForIdle(engine, kIdleWait)) return false;
  // Busy from the order on, not from the moment the thread wakes: a second order or a write of the
  // position right after this one must already find the thread busy.
  engine.idleEvent.Reset();
  engine.stopSearch.store(0);
  engine.thinking.store(1);
  engine.goEvent.Signal();
  return true;
}

bool MoveNow(Engine& engine) {
  if (engine.thinking.load() != 1) return true;
  engine.stopSearch.store(1);
  return WaitForIdle(engine, kMoveNowWait);
}

bool SetPosition(Engine& engine, const Board& board, bool newGame) {
  if (!WaitForIdle(engine, kIdleWait)) return false;
  engine.board = board;
  ClearAllHistories(engine);
  if (newGame) {
    StartGameFrom(engine.game, board);
  } else {
    ReplayGame(engine.game, engine.board, std::span<std::uint64_t>(engine.keyHistory, kKeyHistorySize));
  }
  return true;
}

bool NewGame(Engine& engine, const Board& board) {
  if (!SetPosition(engine, board, true)) return false;
  engine.table.Clear();
  engine.tableAge = 0;
  return true;
}

int EnsureHelperStates(Engine& engine) {
  const int wanted = engine.settings.Threads.load() - 1;
  while (static_cast<int>(engine.helperStates.size()) < wanted) {
    auto state = CreateSearchThreadState(engine, engine.accumulatorWidth);
    if (!state) break;
    state->checkInterval = 20000;
    engine.helperStates.push_back(std::move(state));
  }
  return std::min(wanted, static_cast<int>(engine.helperStates.size()));
}

}  // namespace korvel
