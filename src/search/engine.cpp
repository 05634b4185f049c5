#include "search/engine.h"

#include <cstdlib>
#include <ctime>
#include <system_error>

#include "book/book_file.h"
#include "nn/nets_loader.h"
#include "search/root_search.h"
#include "search/search_params.h"

namespace korvel {

Engine engine;

Engine::Engine() {
  SetStartPosition(board);
  ResetGame(game);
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

// Waits for a go, searches the engine's board and hands the move over, until the process ends.
void SearchThreadBody(Engine& engine) {
  for (;;) {
    engine.idleEvent.Signal();
    engine.goEvent.Wait();
    engine.idleEvent.Reset();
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
    engine.thinking.store(0);
  }
}

}  // namespace

bool StartEngine(Engine& engine) {
  if (engine.started) return engine.searchThreadRunning;
  engine.started = true;
  // 1-3. Nets, search parameters, an empty book.
  LoadNets(engine.nets, engine.netsFileName);
  LoadSearchParams("search_params.txt");
  engine.book = std::make_unique<OpeningBook>();
  // 4-5. The main state with its buffers, sized for the widest accumulator of the nets.
  engine.accumulatorWidth = LargestFirstLayerSize(engine.nets);
  engine.mainState = CreateSearchThreadState(engine, engine.accumulatorWidth);
  // 6. The book's random choice.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  // 7.
  if (searchParams.threads > 0) SetThreads(engine.settings, std::min(searchParams.threads, kMaxThreads));
  // 8.
  if (!engine.table.Resize(engine.settings.HashSize)) engine.table.Resize(kFallbackHashMegabytes);
  // 9-10.
  LoadBook(*engine.book, kBookFileName);
  OpenDefaultEndgameDb(engine.database, engine.settings);
  // 11.
  SetStartPosition(engine.board);
  engine.game.startPosition = engine.board;
  engine.game.currentPly = 0;
  engine.game.moves[0] = kNoMove;
  // 12.
  try {
    engine.searchThread = std::thread(SearchThreadBody, std::ref(engine));
    engine.searchThreadRunning = true;
  } catch (const std::system_error&) {
    engine.searchThreadRunning = false;  // the window says "Cannot Create Thread"
  }
  return engine.searchThreadRunning;
}

void OrderSearch(Engine& engine) {
  engine.idleEvent.WaitFor(std::chrono::milliseconds(1000));
  engine.stopSearch.store(0);
  engine.thinking.store(1);
  engine.goEvent.Signal();
}

void MoveNow(Engine& engine) {
  if (engine.thinking.load() != 1) return;
  engine.stopSearch.store(1);
  engine.idleEvent.WaitFor(std::chrono::milliseconds(500));
}

void ClearAllHistories(Engine& engine) {
  if (engine.mainState) ClearHistory(engine.mainState->history);
  for (auto& helper : engine.helperStates) ClearHistory(helper->history);
}

void SetPosition(Engine& engine, const Board& board, bool newGame) {
  engine.board = board;
  ClearAllHistories(engine);
  if (newGame) {
    engine.game.startPosition = board;
    engine.game.currentPly = 0;
    engine.game.moves[0] = kNoMove;
  } else {
    ReplayGame(engine.game, engine.board, std::span<std::uint64_t>(engine.keyHistory, kKeyHistorySize));
  }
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
