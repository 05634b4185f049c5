#pragma once
// All engine state in one object: the table, limits and flags, the book, the endgame database,
// the nets, the window's game and the search threads. The program has exactly one, `engine`.
#include <atomic>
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

  Board board{};
  GameRecord game{};
  std::uint64_t keyHistory[kKeyHistorySize] = {};
  std::unique_ptr<SearchThreadState> mainState;
  int accumulatorWidth = 0;
  std::vector<std::unique_ptr<SearchThreadState>> helperStates;
  bool started = false;

  // The last search report from its second line on, and the lock both reports and readers take.
  std::mutex reportLock;
  std::string lastReport;
  Move shownMove = kNoMove;  // the move and score the last report showed, kept for the next one
  int shownScore = 0;
  EngineListener listener;

  Event goEvent{false};
  Event idleEvent{true};
  std::thread searchThread;
  bool searchThreadRunning = false;
  std::atomic<bool> quitSearchThread{false};
};

extern Engine engine;

// Loads the nets, the search parameters, the book, sizes the table, opens the default
// database, sets the start position and starts the search thread. Once per run; false when
// the search thread cannot be created ("Cannot Create Thread").
bool StartEngine(Engine& engine);

// The window's hand-shake with the search thread.
void OrderSearch(Engine& engine);
void MoveNow(Engine& engine);

// Sets the engine's board; a new game restarts the record from it, otherwise the record is
// replayed up to its current ply and the key history refilled.
void SetPosition(Engine& engine, const Board& board, bool newGame);

// Number of running-search threads beyond the main one, with their states allocated.
int EnsureHelperStates(Engine& engine);

// Zeroes the history tables of the main state and every helper state.
void ClearAllHistories(Engine& engine);

}  // namespace korvel
