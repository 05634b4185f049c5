#pragma once
// The Analyse Game command's work, for a BackgroundJob: every position of a copy of the game
// searched in turn through the engine's one search service (the one the game being played uses
// too), while the job's thread waits for each answer (the GUI thread never does). The answers
// reach the run through TakeAnswer, from the service's listener; a cancel wakes the wait at once.
// The moves' evaluations and marks are handed over only when the whole game is done: a cancelled
// or failed run gives none.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "game_records/game_analysis.h"
#include "game_records/game_record.h"
#include "search/search_service.h"
#include "ui/jobs/background_job.h"

namespace korvel {

struct GameAnalysisLimits {
  SearchLimits search;  // per position
  int mistakeThreshold = kDefaultMistakeThreshold;
};

// What a completed run found: the game as it was analysed and one entry per recorded move.
struct GameAnalysis {
  std::unique_ptr<GameRecord> game;
  std::vector<AnnotatedMove> moves;
};

class GameAnalysisRun : public std::enable_shared_from_this<GameAnalysisRun> {
 public:
  // Analyses `game` at `limits`; each search starts from an empty table (as the console's
  // annotate command does, so the same depth gives the same evaluations) and with the book off.
  // `newId` gives request ids no other asker of `service` uses. The engine must have started.
  GameAnalysisRun(SearchService& service, std::function<std::uint64_t()> newId, const GameRecord& game,
                  const GameAnalysisLimits& limits);

  // The job's body; it keeps the run alive while it runs.
  JobBody Body();
  // An answer of the service, on any thread; the one the job waits for wakes it, and a later
  // one tells that the job's request was dropped unstarted (the newest request replaced it).
  void TakeAnswer(const SearchAnswer& answer);
  // Wakes the job from its wait and stops the search it waits for; the job's cancel flag is
  // set before this is called, and the job returns cancelled.
  void Cancel();

  // Filled when, and only when, the job completes; read after it returned.
  const GameAnalysis& found() const { return found_; }

 private:
  // The answer to `request`, or nothing when it was cancelled, not submitted or dropped.
  std::optional<SearchAnswer> Search(const SearchRequest& request);
  JobResult Run(const JobReport& report, const std::atomic<bool>& cancel);

  SearchService& service_;
  std::function<std::uint64_t()> newId_;
  std::shared_ptr<const GameRecord> game_;  // 12 KB: kept off the worker's stack
  GameAnalysisLimits limits_;
  GameAnalysis found_;

  std::mutex lock_;
  std::condition_variable arrived_;
  std::uint64_t waitingFor_ = 0;
  std::optional<SearchAnswer> answer_;
  bool dropped_ = false;
  bool cancelled_ = false;
};

}  // namespace korvel
