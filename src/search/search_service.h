#pragma once
// The one face of the engine for everything that wants a move or an analysis: the window, the
// console commands and the line protocol. A request carries all a search needs, copied in (the
// game's start position and the moves since, the limits, the mode, an id); reports and the final
// answer come back as records stamped with that id. The search never reads or writes the
// asker's own game or settings, and an asker that has moved on drops what carries an old id.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "search/search_report.h"
#include "settings/engine_settings.h"

namespace korvel {

struct Engine;

enum class SearchMode : std::uint8_t {
  kPlay,     // find a move to play, within the limits
  kAnalyse,  // search the position until stopped; a forced move is searched deep too
  kMoveNow,  // not a search: the running search with the request's id answers at once
};

// What earlier searches learnt that this one starts without.
enum class SearchMemory : std::uint8_t {
  kKeep,             // the table and the move-ordering histories carry over
  kForgetHistories,  // the histories start empty
  kForgetAll,        // a new game: the table emptied and its age 0, the histories empty
};

struct SearchLimits {
  int depth = 64;              // plies, 1 to 64
  float seconds = 2.0f;        // per move; kNoTimeLimit for the depth alone
  int threads = 0;             // 1 to 64; 0 keeps the engine's count
};

struct SearchRequest {
  std::uint64_t id = 0;
  Board start{};             // the game's start position
  std::vector<Move> moves;   // the moves played since, each legal in its position
  SearchLimits limits;
  SearchMode mode = SearchMode::kPlay;
  SearchMemory memory = SearchMemory::kKeep;
  // False: searched even where the opening book knows a move, which it would play unsearched
  // with no evaluation (a game analysis wants the evaluation).
  bool book = true;
};

struct SearchAnswer {
  std::uint64_t id = 0;
  Move move = kNoMove;  // none: no legal move, or the request was refused (error says why)
  int score = 0;        // from the side to move's point of view
  int depth = 0;        // the deepest iteration searched
  int selectiveDepth = 0;
  std::uint64_t nodes = 0;  // the main thread's
  bool stopped = false;     // ended by a stop or move-now rather than by its limits
  std::string error;
};

class SearchService {
 public:
  using ReportSink = std::function<void(const SearchReport&)>;
  using AnswerSink = std::function<void(const SearchAnswer&)>;
  using TableSink = std::function<void(bool resized, int megabytes)>;

  explicit SearchService(Engine& engine);
  // Detaches the listener and stops what runs; never waits for it.
  ~SearchService();
  SearchService(const SearchService&) = delete;
  SearchService& operator=(const SearchService&) = delete;

  // Searches on the calling thread and returns the answer; progress goes to `reports`. For
  // console runs, where nothing has been submitted to the search thread.
  SearchAnswer Search(const SearchRequest& request, const ReportSink& reports = {});

  // Where the search thread delivers reports and answers of submitted requests; both are called
  // on the search thread. Set before submitting.
  void SetListener(ReportSink reports, AnswerSink answers);
  // After this returns no sink is running or will be called again.
  void Detach();

  // Hands a request to the engine's search thread and returns at once. A play or analyse
  // request replaces one not yet started and stops the running search, whose answer still comes
  // with its own id. A move-now request makes the search with its id answer at once. False when
  // the engine's search thread is not running.
  bool Submit(const SearchRequest& request);
  // Stops the running search and drops a request not yet started. Returns at once.
  void Stop();
  // Re-sizes the transposition table on the search thread once the running search has stopped;
  // on failure the old size is kept. `done` (on the search thread) gets whether it was resized and
  // the size the table has now.
  bool ResizeTable(int megabytes, TableSink done);
  // Empties the table on the search thread, after the running search has stopped.
  bool ClearTable();

  // A search running or waiting, or a table job not yet done.
  bool Busy() const;
  // For shutdown and tests, never for a thread that must stay responsive: true once idle.
  bool WaitUntilIdle(std::chrono::milliseconds limit) const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace korvel
