#include "ui/jobs/game_analysis_job.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "search/engine.h"

namespace korvel {
namespace {

// One search at a time through a service of its own, waited for on the calling (worker) thread.
// The service's answers arrive on the search thread; the wait hands them over.
class WaitedSearch {
 public:
  explicit WaitedSearch(Engine& engine) : service_(engine) {
    service_.SetListener(nullptr, [this](const SearchAnswer& answer) {
      std::lock_guard<std::mutex> guard(lock_);
      answer_ = answer;
      arrived_.notify_all();
    });
  }
  ~WaitedSearch() { service_.Detach(); }

  // The answer to `request`, or nothing when it could not be submitted or was dropped by a
  // cancel before it started. A cancel stops a running search, whose answer still comes.
  std::optional<SearchAnswer> Run(const SearchRequest& request, const std::atomic<bool>& cancel) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      answer_.reset();
    }
    if (!service_.Submit(request)) return std::nullopt;
    bool stopped = false;
    for (;;) {
      {
        std::unique_lock<std::mutex> guard(lock_);
        if (arrived_.wait_for(guard, std::chrono::milliseconds(20),
                              [&] { return answer_ && answer_->id == request.id; }))
          return answer_;
      }
      // The service is asked only with this object's lock released: its listener takes that lock
      // under the service's own.
      if (cancel.load() && !stopped) {
        service_.Stop();
        stopped = true;
      } else if (stopped && !service_.Busy()) {
        std::lock_guard<std::mutex> guard(lock_);
        if (answer_ && answer_->id == request.id) return answer_;
        return std::nullopt;  // dropped before it started
      }
    }
  }

 private:
  SearchService service_;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::optional<SearchAnswer> answer_;
};

}  // namespace

JobBody GameAnalysisJob(Engine& engine, const GameRecord& game, const GameAnalysisLimits& limits,
                        std::shared_ptr<GameAnalysis> done) {
  auto copy = std::make_shared<const GameRecord>(game);  // 12 KB: kept off the worker's stack
  return [&engine, copy, limits, done](const JobReport& report, const std::atomic<bool>& cancel) {
    WaitedSearch searcher(engine);
    std::uint64_t nextId = 0;
    std::string refusal;
    const PositionSearch search = [&](const Board& start, std::span<const Move> moves, const Board& position,
                                      PlyRecord& result) {
      SearchRequest request;
      request.id = ++nextId;
      request.start = start;
      request.moves.assign(moves.begin(), moves.end());
      request.limits = limits.search;
      request.mode = SearchMode::kPlay;
      request.memory = SearchMemory::kForgetAll;
      request.book = false;
      const std::optional<SearchAnswer> answer = searcher.Run(request, cancel);
      if (!answer) {
        refusal = "the engine's search thread did not take the search";
        return cancel.load();  // a cancel is told apart by the caller
      }
      if (!answer->error.empty()) {
        refusal = answer->error;
        return false;
      }
      if (answer->stopped && !cancel.load()) {
        refusal = "the search was stopped from elsewhere";
        return false;
      }
      result = PlyRecord{};
      result.move = answer->move;
      result.hasEval = 1;
      result.eval = position.sideToMove == kWhite ? -answer->score : answer->score;
      result.depth = answer->depth;
      result.selDepth = answer->selectiveDepth;
      return true;
    };
    const AnnotationProgress progress = [&report](int searched, int total) {
      report({total > 0 ? static_cast<double>(searched) / total : 0.0,
              QString("Analysing the game: position %1 of %2").arg(std::min(searched + 1, total)).arg(total)});
    };
    std::vector<AnnotatedMove> moves;
    const AnnotationOutcome outcome =
        AnnotateGameWith(*copy, limits.mistakeThreshold, search, progress, &cancel, moves);
    if (outcome == AnnotationOutcome::kCancelled) return JobResult{false, "Analysis cancelled; the game is as it was."};
    if (outcome == AnnotationOutcome::kEngineBusy)
      return JobResult{false, "The game could not be analysed: " + QString::fromStdString(refusal) + "."};
    int mistakes = 0;
    for (const AnnotatedMove& move : moves) mistakes += move.mistake ? 1 : 0;
    done->game = std::make_unique<GameRecord>(*copy);
    done->moves = std::move(moves);
    return JobResult{true, QString("Game analysed: %1 moves, %2 marked as mistakes.")
                               .arg(done->moves.size())
                               .arg(mistakes)};
  };
}

}  // namespace korvel
