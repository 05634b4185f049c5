#pragma once
// What the engine keeps for as long as the program runs: the table, the settings, the book, the
// endgame database, the nets and the search threads with their states. The program has exactly
// one, `engine`. Nothing here belongs to one search: a search is asked for whole through the
// search service (search_service.h), and what it runs with lives in its own context
// (search_context.h) and thread states.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "book/opening_book.h"
#include "endgame/endgame_db.h"
#include "nn/checkersNN.h"
#include "platform/event.h"
#include "search/search_state.h"
#include "search/transposition_table.h"
#include "settings/engine_settings.h"

namespace korvel {

// Work for the search thread: one search, or a change of the table, run in the order posted.
using EngineJob = std::function<void()>;

// Why StartEngine failed, for its caller's message.
enum class EngineStartFailure : std::uint8_t { kNone, kOutOfMemory, kNoSearchThread };

struct Engine {
  Engine();
  ~Engine();

  // The running search must stop. Set by the search service (a new request, stop, move now),
  // read by every search thread at its node checks.
  std::atomic<bool> stopSearch{false};
  TranspositionTable table;
  EngineSettings settings;  // table size, default thread count, book and database settings

  std::unique_ptr<OpeningBook> book;
  EndgameDb database{};
  EndgameDbOpenState databaseOpenState;
  NetSet nets;
  std::string netsFileName = "Nets24.knn";
  int netsLoaded = 0;  // LoadNets' count at start-up

  std::unique_ptr<SearchThreadState> mainState;
  int accumulatorWidth = 0;
  std::vector<std::unique_ptr<SearchThreadState>> helperStates;
  bool started = false;
  EngineStartFailure startFailure = EngineStartFailure::kNone;
  // Told the name of each step of StartEngine as it ends ("nets", "table", ...), so that the
  // start-up can be timed step by step. Empty in the program.
  std::function<void(const char* step)> afterStartStep;

  // goEvent wakes the search thread for the jobs posted to it; it runs them in order.
  Event goEvent{false};
  std::mutex jobLock;
  std::deque<EngineJob> jobs;
  std::thread searchThread;
  bool searchThreadRunning = false;
  std::atomic<bool> quitSearchThread{false};
};

extern Engine engine;

// Loads the nets, the search parameters, the book, allocates the main thread's evaluation
// buffers, sizes the table, opens the default database and starts the search thread. Once per run; false, with
// engine.startFailure saying why, when the search state or the nets cannot be allocated or the
// search thread cannot be created. Nothing may search after a failed start.
bool StartEngine(Engine& engine);

// The message for a failed start: "Cannot Create Thread", or what could not be allocated.
const char* StartFailureText(const Engine& engine);

// Hands `job` to the search thread, behind the jobs already posted, and returns at once. False
// (nothing posted) when the search thread is not running.
bool PostJob(Engine& engine, EngineJob job);

// Forgets the move-ordering histories of every search thread. Between searches only.
void ForgetHistories(Engine& engine);

// Forgets what earlier searches learnt: the table emptied and its age 0, every history table
// zeroed. Between searches only; a new game starts so.
void ForgetAll(Engine& engine);

// Makes sure `helpers` helper states exist (as far as memory allows) and returns how many do,
// at most `helpers`.
int EnsureHelperStates(Engine& engine, int helpers);

}  // namespace korvel
