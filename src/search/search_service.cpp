/*
 * Runs searches and table jobs on the engine's search thread for callers that must not wait.
 * Submit leaves the newest request in Shared and posts a job; RunPending takes it on the search
 * thread, RunRequest loads it into the engine and searches, and the answer goes to the listener.
 * One mutex guards the requests, the sinks and the job count, and it is released while a search
 * runs so that Stop and a new Submit can get in. Search skips all this and runs on the caller's
 * thread.
 */
#include "search/search_service.h"

#include <condition_variable>
#include <mutex>
#include <optional>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "game_records/game_record.h"
#include "search/engine.h"
#include "search/root_search.h"

namespace korvel {

// Owned jointly by the service and each posted job, so a job that runs after the service is
// destroyed still finds its state. The engine is only referenced and must outlive those jobs.
struct SearchService::Shared {
  explicit Shared(Engine& e) : engine(e) {}

  Engine& engine;
  mutable std::mutex lock;
  mutable std::condition_variable idle;
  std::optional<SearchRequest> pending;  // the newest request not yet started
  std::uint64_t hurryId = 0;             // a move-now for a request not yet started
  bool searching = false;
  std::uint64_t runningId = 0;
  int jobsInFlight = 0;                  // posted to the search thread, not yet finished
  ReportSink reports;
  AnswerSink answers;
  // Silences the callback of a resize job, which travels inside the job and so is not cleared with
  // the two sinks.
  bool detached = false;

  // Sets the stop under the lock, so that a search taking its request cannot clear it after.
  void StopLocked() { engine.stopSearch.store(1); }

  void JobDone() {
    std::lock_guard<std::mutex> guard(lock);
    --jobsInFlight;
    if (jobsInFlight == 0) idle.notify_all();
  }

  // The search thread's part: runs the newest pending request, if any is left.
  void RunPending();
};

namespace {

bool IsLegalMove(const Board& board, Move move) {
  MoveList moves;
  GenerateMoves(board, moves);
  for (int i = 0; i < moves.count; ++i)
    if (moves.moves[i] == move) return true;
  return false;
}

// Copies the request's game and limits into the engine and searches it on this thread.
SearchAnswer RunRequest(Engine& engine, const SearchRequest& request, const SearchService::ReportSink& reports) {
  SearchAnswer answer;
  answer.id = request.id;
  if (request.moves.size() > static_cast<std::size_t>(kMaxGameMoves)) {
    answer.error = "the game has more moves than a search can take (" + std::to_string(kMaxGameMoves) + ")";
    return answer;
  }
  // The moves are first played on a local board, so a request refused for an illegal move leaves
  // the engine's game, table and settings untouched.
  Board root = request.start;
  for (std::size_t i = 0; i < request.moves.size(); ++i) {
    if (!IsLegalMove(root, request.moves[i])) {
      answer.error = "move " + std::to_string(i + 1) + " of the request is not legal in its position";
      return answer;
    }
    ApplyMove(root, request.moves[i]);
  }
  switch (request.memory) {
    case SearchMemory::kForgetAll:
      NewGame(engine, request.start);
      break;
    case SearchMemory::kForgetHistories:
      SetPosition(engine, request.start, true);
      break;
    case SearchMemory::kKeep:
      StartGameFrom(engine.game, request.start);
      break;
  }
  for (const Move move : request.moves) AppendMove(engine.game, move);
  engine.board = root;
  engine.settings.depthLimit = request.limits.depth;
  engine.settings.timeLimit = request.limits.seconds;
  if (request.limits.threads > 0) SetThreads(engine.settings, request.limits.threads);
  engine.analysisMode = request.mode == SearchMode::kAnalyse;
  if (reports) {
    // `reports` is captured by reference, which holds only because the sink is cleared before this
    // function returns.
    engine.reportSink = [&reports, id = request.id](const SearchReport& report) {
      SearchReport stamped = report;
      stamped.id = id;
      reports(stamped);
    };
  }
  // The book setting belongs to the engine and outlives the request, so it is put back after the
  // search.
  const int useBook = engine.settings.UseBook;
  if (!request.book) engine.settings.UseBook = 0;
  const RootResult result = SearchRoot(root, *engine.mainState);
  engine.settings.UseBook = useBook;
  engine.reportSink = nullptr;
  answer.move = result.move;
  answer.score = result.score;
  answer.depth = engine.mainState->result.depth;
  answer.selectiveDepth = engine.mainState->result.maxPly;
  answer.nodes = engine.mainState->result.nodes;
  answer.stopped = (engine.stopSearch.load() & 1) != 0;
  return answer;
}

}  // namespace

void SearchService::Shared::RunPending() {
  SearchRequest request;
  {
    std::lock_guard<std::mutex> guard(lock);
    // Two quick submits can post two jobs but leave one request; the first job takes it and the
    // second returns here.
    if (!pending) return;
    request = std::move(*pending);
    pending.reset();
    searching = true;
    runningId = request.id;
    // Clears a stop left by the previous search, unless a move-now came for this request while it
    // waited; then the search starts with the stop already raised. A hurryId of 0 means none came.
    engine.stopSearch.store(hurryId == request.id && hurryId != 0 ? 1 : 0);
    hurryId = 0;
  }
  // The sinks are called under the lock, so that Detach cannot return while one runs; they only
  // hand the record on, never wait.
  const ReportSink deliver = [this](const SearchReport& report) {
    std::lock_guard<std::mutex> guard(lock);
    if (reports) reports(report);
  };
  const SearchAnswer answer = RunRequest(engine, request, deliver);
  std::lock_guard<std::mutex> guard(lock);
  searching = false;
  runningId = 0;
  // The lock is held here and is not recursive, so a listener must not call Submit, Stop or Busy
  // from inside the callback.
  if (answers) answers(answer);
}

SearchService::SearchService(Engine& engine) : shared_(std::make_shared<Shared>(engine)) {}

// Detaching first keeps the answer of the search being stopped from reaching the listener.
SearchService::~SearchService() {
  Detach();
  Stop();
}

SearchAnswer SearchService::Search(const SearchRequest& request, const ReportSink& reports) {
  shared_->engine.stopSearch.store(0);
  return RunRequest(shared_->engine, request, reports);
}

void SearchService::SetListener(ReportSink reports, AnswerSink answers) {
  std::lock_guard<std::mutex> guard(shared_->lock);
  shared_->reports = std::move(reports);
  shared_->answers = std::move(answers);
  shared_->detached = false;
}

void SearchService::Detach() {
  std::lock_guard<std::mutex> guard(shared_->lock);
  shared_->reports = nullptr;
  shared_->answers = nullptr;
  shared_->detached = true;
}

bool SearchService::Submit(const SearchRequest& request) {
  Shared& shared = *shared_;
  if (request.mode == SearchMode::kMoveNow) {
    std::lock_guard<std::mutex> guard(shared.lock);
    if (shared.searching && shared.runningId == request.id) shared.StopLocked();
    else if (shared.pending && shared.pending->id == request.id) shared.hurryId = request.id;
    return true;
  }
  {
    std::lock_guard<std::mutex> guard(shared.lock);
    if (!shared.engine.searchThreadRunning) return false;
    if (shared.searching) shared.StopLocked();
    // A waiting request that is overwritten here gets no answer.
    shared.pending = request;
    // Counted before posting, since the job may finish before PostJob returns and would otherwise
    // take the count below zero.
    ++shared.jobsInFlight;
  }
  // Every job runs the newest request; one that finds it taken by an earlier job does nothing.
  const std::shared_ptr<Shared> keep = shared_;
  if (PostJob(shared.engine, [keep] {
        keep->RunPending();
        keep->JobDone();
      }))
    return true;
  shared.JobDone();
  return false;
}

// Jobs already posted stay queued and find nothing pending, so Busy can remain true for a while
// after this returns.
void SearchService::Stop() {
  std::lock_guard<std::mutex> guard(shared_->lock);
  shared_->pending.reset();
  shared_->hurryId = 0;
  if (shared_->searching) shared_->StopLocked();
}

bool SearchService::ResizeTable(int megabytes, TableSink done) {
  Stop();
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    if (!shared_->engine.searchThreadRunning) return false;
    ++shared_->jobsInFlight;
  }
  const std::shared_ptr<Shared> keep = shared_;
  if (PostJob(shared_->engine, [keep, megabytes, done = std::move(done)] {
        TranspositionTable& table = keep->engine.table;
        const int old = table.SizeMegabytes();
        const bool resized = table.Resize(megabytes);
        // Resize frees the old array before it allocates, so keeping the old size means allocating
        // it again, and the stored entries are gone either way.
        if (!resized) table.Resize(old);
        {
          std::lock_guard<std::mutex> guard(keep->lock);
          if (done && !keep->detached) done(resized, table.SizeMegabytes());
        }
        keep->JobDone();
      }))
    return true;
  shared_->JobDone();
  return false;
}

bool SearchService::ClearTable() {
  Stop();
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    if (!shared_->engine.searchThreadRunning) return false;
    ++shared_->jobsInFlight;
  }
  const std::shared_ptr<Shared> keep = shared_;
  if (PostJob(shared_->engine, [keep] {
        keep->engine.table.Clear();
        keep->JobDone();
      }))
    return true;
  shared_->JobDone();
  return false;
}

bool SearchService::Busy() const {
  std::lock_guard<std::mutex> guard(shared_->lock);
  return shared_->searching || shared_->jobsInFlight > 0;
}

// The count is tested before waiting, so an idle service gives true at once even with a limit of
// 0.
bool SearchService::WaitUntilIdle(std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> guard(shared_->lock);
  return shared_->idle.wait_for(guard, limit, [this] { return shared_->jobsInFlight == 0; });
}

}  // namespace korvel
