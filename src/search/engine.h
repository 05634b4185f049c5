#pragma once
// All engine state in one object: the table, limits and flags, the book, the endgame database,
// the nets, the game of the search being run and the search threads. The program has exactly
// one, `engine`. Callers ask for searches through the search service (search_service.h), which
// alone writes the game, the limits and the mode below, on the thread that searches.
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
#include "game_records/game_record.h"
#include "nn/checkersNN.h"
#include "platform/event.h"
#include "search/search_report.h"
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

  std::atomic<std::uint8_t> stopSearch{0};  // bit 0: the running search must stop
  std::uint8_t tableAge = 0;
  TranspositionTable table;
  EngineSettings settings;  // limits, thread count, book and database settings
  float timeFactor = 1.0f;  // written by the main search thread only
  bool analysisMode = false;  // the running search analyses: a forced move is searched deep too

  std::unique_ptr<OpeningBook> book;
  EndgameDb database{};
  EndgameDbOpenState databaseOpenState;
  NetSet nets;
  std::string netsFileName = "Nets24.knn";
  int netsLoaded = 0;  // LoadNets' count at start-up

  // The game of the search being run, copied from its request: the root is rebuilt from it, so
  // the repetition test sees every position before the root.
  Board board{};
  GameRecord game{};
  std::uint64_t keyHistory[kKeyHistorySize] = {};
  std::unique_ptr<SearchThreadState> mainState;
  int accumulatorWidth = 0;
  std::vector<std::unique_ptr<SearchThreadState>> helperStates;
  bool started = false;
  EngineStartFailure startFailure = EngineStartFailure::kNone;
  // Told the name of each step of StartEngine as it ends ("nets", "table", ...), so that the
  // start-up can be timed step by step. Empty in the program.
  std::function<void(const char* step)> afterStartStep;

  // Where the running search's progress goes; empty when nobody listens. Set by the thread that
  // searches, before it searches.
  std::function<void(const SearchReport&)> reportSink;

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
// buffers, sizes the table, opens the default database, sets the start position and starts the
// search thread. Once per run; false, with
// engine.startFailure saying why, when the search state or the nets cannot be allocated or the
// search thread cannot be created. Nothing may search after a failed start.
bool StartEngine(Engine& engine);

// The message for a failed start: "Cannot Create Thread", or what could not be allocated.
const char* StartFailureText(const Engine& engine);

// Hands `job` to the search thread, behind the jobs already posted, and returns at once. False
// (nothing posted) when the search thread is not running.
bool PostJob(Engine& engine, EngineJob job);

// Sets the engine's board and clears the history tables; a new game restarts the record from the
// board, otherwise the record is replayed up to its current ply and the key history refilled.
// Only the thread that searches calls it, between searches.
void SetPosition(Engine& engine, const Board& board, bool newGame);

// Forgets what earlier searches learnt (the table emptied and its age 0, every history table
// zeroed) and sets the board as the start of an empty game record. Between searches only.
void NewGame(Engine& engine, const Board& board);

// Number of running-search threads beyond the main one, with their states allocated.
int EnsureHelperStates(Engine& engine);

}  // namespace korvel
