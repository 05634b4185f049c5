#pragma once
// What one search thread owns: its ply stack, its result record, the key history of the game and
// the search path, its history tables and evaluation buffers, and its thread-control fields.
// Allocated once per thread and reused by every search.
#include <atomic>
#include <cstdint>
#include <memory>

#include "board/board.h"
#include "board/move.h"
#include "board/score.h"
#include "nn/evaluate.h"
#include "nn/net_stack.h"
#include "search/history.h"
#include "search/search_clock.h"
#include "search/search_request.h"

namespace korvel {

struct Engine;
struct SearchContext;

constexpr int kMaxSearchPly = 120;      // SearchNode runs at plies 1..120
constexpr int kPlyEntries = 122;        // plies 0..121 (Quiesce reaches 121)
constexpr int kKeyHistorySize = 2170;   // 2047 game positions plus the search path

struct SearchResult {
  std::int64_t startTimeMs;
  std::int64_t lastReportMs;
  std::uint64_t nodes;
  std::uint64_t nodesAtLastCheck;
  std::uint64_t databaseHits;  // copied from the evaluation's counter before each report
  int depth;          // the iteration being searched
  int maxPly;         // selective depth reached by the capture search
  int rootMovesDone;
  int rootMoveCount;
  int score;          // White's point of view
  Move pv[kMaxSearchPly];
  int pvLength;
};

struct PlyEntry {
  Board board;
  MoveList moves;
  Move killer;
  int moveIndex;  // history index of the move being searched from this ply; 0 = none
  Move pv[kMaxSearchPly];
  int pvLength;
  NetStackEntry net;
};

// One of the best few root moves of a search of several lines, as its last completed search at
// `depth` left it. Score from the root side to move's point of view.
struct RootLine {
  Move move;
  int score;
  int depth;  // 0: not searched yet
  Move pv[kMaxSearchPly];
  int pvLength;
};

// The main thread's lines in a search of several (count 1 in a search of one, which keeps its
// line in the result alone). Best first once a depth is complete; `current` is the one being
// searched, whose progress is in the result (-1 once the deepening is over).
struct RootLines {
  int count = 1;
  int current = 0;
  RootLine line[kMaxSearchLines];
};

struct SearchThreadState {
  Engine* engine = nullptr;               // the table, nets, database and stop flag
  const SearchContext* search = nullptr;  // the running search's request, set at its root
  PlyEntry ply[kPlyEntries];
  SearchResult result;
  std::uint64_t keys[kKeyHistorySize];
  int gameMoves = 0;  // g: game positions before the root in `keys`
  // The root moves this search leaves out: the request's, and while a line of several is
  // searched, the moves of the better lines.
  int excludedCount = 0;
  Move excluded[kMaxMoves + kMaxSearchLines];
  RootLines lines;
  HistoryTables history;
  EvalThreadData eval;

  bool isHelper = false;
  const std::atomic<int>* stopFlag = nullptr;  // the helper pool's flag
  std::atomic<std::uint64_t> publishedNodes{0};
  std::uint32_t checkInterval = kUntimedCheckInterval;  // nodes between two stop checks
  // The main thread's time control: the root's unrest stretches its time, reset every iteration.
  float timeFactor = 1.0f;
  int completedDepth = 0;
  int completedScore = 0;
  Move completedMove = kNoMove;
};

// A zeroed state with its evaluation buffers sized for accumulators of `accumulatorWidth`
// values and its net stack linked ply to ply. Null when the memory cannot be had.
std::unique_ptr<SearchThreadState> CreateSearchThreadState(Engine& engine, int accumulatorWidth);

// Clears what every root search starts without: killers, move lists, principal variations, the
// root's net data, the result record and the completed iteration.
void ResetForRootSearch(SearchThreadState& state);

}  // namespace korvel
