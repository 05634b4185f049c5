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
#include "search/search_request.h"
#include "settings/engine_settings.h"

namespace korvel {

struct Engine;

struct SearchAnswer {
  std::uint64_t id = 0;
  Move move = kNoMove;  // none: no legal move, or the request was refused (error says why)
  int score = 0;        // from the side to move's point of view
  int depth = 0;        // the deepest iteration searched
  int selectiveDepth = 0;
  std::uint64_t nodes = 0;        // the main thread's
  std::uint64_t helperNodes = 0;  // the helpers', as they published them
  // The best moves, best first, scores from the side to move's point of view; the first is the
  // answer's move. Empty without a move.
  std::vector<SearchLine> lines;
  bool stopped = false;     // ended by a stop or move-now rather than by its limits
  bool fromBook = false;    // the opening book's move: nothing was searched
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
