#pragma once
// All engine state in one object: the table, limits and flags, the book, the endgame database,
// the nets, the window's game and the search threads. The program has exactly one, `engine`.
#include <atomic>
#include <chrono>
#include <cstdint>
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
#include "search/search_state.h"
#include "search/transposition_table.h"
#include "settings/engine_settings.h"

namespace korvel {

enum ComputerSide : std::uint8_t { kComputerBlack = 0, kComputerWhite = 1, kComputerNobody = 2 };

// How the engine reaches the window; every hook may be empty (console runs).
struct EngineListener {
  std::function<void(const std::string& text)> report;       // the whole search report
  std::function<void(Move move)> analysisMove;               // the move shown while analysing
  std::function<void(bool searching)> searchStateChanged;    // grey or restore the menus
  std::function<void(Move move, int score)> moveFound;       // a game search finished
};

// Why StartEngine failed, for its caller's message.
enum class EngineStartFailure : std::uint8_t { kNone, kOutOfMemory, kNoSearchThread };

struct Engine {
  Engine();
  ~Engine();

  std::atomic<std::uint8_t> computerSide{kComputerWhite};
  std::atomic<std::uint8_t> thinking{0};
  std::atomic<std::uint8_t> stopSearch{0};  // bit 0: the running search must stop
  std::uint8_t tableAge = 0;
  TranspositionTable table;
  EngineSettings settings;  // limits, thread count, book and database settings
  float timeFactor = 1.0f;  // written by the main search thread only
  bool analysisMode = false;

  std::unique_ptr<OpeningBook> book;
  EndgameDb database{};
  EndgameDbOpenState databaseOpenState;
  NetSet nets;
  std::string netsFileName = "Nets24.knn";
  int netsLoaded = 0;  // LoadNets' count at start-up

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

  // The last search report from its second line on, and the lock both reports and readers take.
  std::mutex reportLock;
  std::string lastReport;
  Move shownMove = kNoMove;  // the move and score the last report showed, kept for the next one
  int shownScore = 0;
  EngineListener listener;

  // goEvent wakes the search thread for an ordered search; idleEvent is signalled from the end of
  // a search (its move handed over, thinking cleared) until the next order.
  Event goEvent{false};
  Event idleEvent{true};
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

// The hand-shake with the search thread, used from one controlling thread (the window's). The
// search thread is busy from an order until it has handed its move over and cleared thinking;
// while it is busy nothing else may write the board, the game record or the histories it reads.
// Each operation waits a bounded time for it and reports a wait that ran out instead of going
// on: the caller shows that the engine is busy and tries again.

// Waits up to 1 s for the search thread to be idle, then orders a search of the engine's board.
// False (nothing ordered) when it stayed busy or was never started.
bool OrderSearch(Engine& engine);
// Makes a running search return its best move so far and waits up to 500 ms for the thread to be
// idle. True when it is idle (or was not thinking).
bool MoveNow(Engine& engine);
// True once the search thread is idle, waiting at most `limit`.
bool WaitForIdle(Engine& engine, std::chrono::milliseconds limit);

// Sets the engine's board and clears the history tables; a new game restarts the record from the
// board, otherwise the record is replayed up to its current ply and the key history refilled.
// Waits up to 1 s for the search thread to be idle; false (nothing written) when it stayed busy.
bool SetPosition(Engine& engine, const Board& board, bool newGame);

// The one start of a new game for every caller: forgets what earlier searches learnt (the table
// emptied and its age 0, every history table zeroed) and sets the board as the start of an empty
// game record. Waits like SetPosition; false (nothing changed) when the search thread stayed busy.
bool NewGame(Engine& engine, const Board& board);

// Number of running-search threads beyond the main one, with their states allocated.
int EnsureHelperStates(Engine& engine);

}  // namespace korvel
