#include "search/search_service.h"

#include <condition_variable>
#include <mutex>
#include <optional>

#include "search/engine.h"
#include "search/level_search.h"
#include "search/root_lines.h"
#include "search/root_search.h"
#include "search/search_context.h"

namespace korvel {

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
  void StopLocked() { engine.stopSearch.store(true); }

  void JobDone() {
    std::lock_guard<std::mutex> guard(lock);
    --jobsInFlight;
    if (jobsInFlight == 0) idle.notify_all();
  }

  // The search thread's part: runs the newest pending request, if any is left.
  void RunPending();
};

namespace {

// Forgets what the request asks to forget, then searches its context on this thread. The engine
// is read, and its table and histories written, as a search does; nothing of this search stays
// in it.
SearchAnswer RunRequest(Engine& engine, const SearchRequest& request, const SearchService::ReportSink& reports) {
  SearchAnswer answer;
  answer.id = request.id;
  SearchContext context;
  if (!MakeSearchContext(request, engine.settings, context, answer.error)) return answer;
  switch (request.memory) {
    case SearchMemory::kForgetAll:
      ForgetAll(engine);
      break;
    case SearchMemory::kForgetHistories:
      ForgetHistories(engine);
      break;
    case SearchMemory::kKeep:
      break;
  }
  if (reports) {
    context.reports = [&reports, id = request.id](const SearchReport& report) {
      SearchReport stamped = report;
      stamped.id = id;
      reports(stamped);
    };
  }
  // Helper states are made here, before the search, which allocates nothing; a machine short of
  // memory searches with the helpers it could make.
  EnsureHelperStates(engine, context.threads - 1);
  SearchThreadState& main = *engine.mainState;
  const RootResult result = context.style.Weakened() ? SearchAtLevel(context, main) : SearchRoot(context, main);
  main.search = nullptr;  // the context ends here
  answer.move = result.move;
  answer.score = result.score;
  answer.depth = main.result.depth;
  answer.selectiveDepth = main.result.maxPly;
  answer.nodes = main.result.nodes;
  answer.helperNodes = HelperNodes(engine, context.threads - 1);
  answer.lines = FinalLines(main, result.move, result.score);
  answer.stopped = engine.stopSearch.load();
  answer.fromBook = result.fromBook;
  return answer;
}

}  // namespace

void SearchService::Shared::RunPending() {
  SearchRequest request;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (!pending) return;
    request = std::move(*pending);
    pending.reset();
    searching = true;
    runningId = request.id;
    engine.stopSearch.store(hurryId == request.id && hurryId != 0);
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
  if (answers) answers(answer);
}

SearchService::SearchService(Engine& engine) : shared_(std::make_shared<Shared>(engine)) {}

// Detaching first keeps the answer of the search being stopped from reaching the listener.
SearchService::~SearchService() {
  Detach();
  Stop();
}

SearchAnswer SearchService::Search(const SearchRequest& request, const ReportSink& reports) {
  shared_->engine.stopSearch.store(false);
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
