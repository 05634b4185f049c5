/*
 * Analyses a copy of a game on the job's thread, one engine search per position, and keeps the
 * annotated result in the run object. Run gives AnnotateGameWith a callback that sends each
 * request through Search, which blocks until TakeAnswer or Cancel wakes it from another thread.
 * The mutex guards the state those three share.
 */
#include "ui/jobs/game_analysis_job.h"

#include <algorithm>
#include <span>
#include <string>

#include "play/analyse_game.h"

namespace korvel {

GameAnalysisRun::GameAnalysisRun(SearchService& service, std::function<std::uint64_t()> newId,
                                 const GameRecord& game, const GameAnalysisLimits& limits)
    : service_(service),
      newId_(std::move(newId)),
      game_(std::make_shared<const GameRecord>(game)),
      limits_(limits) {}

JobBody GameAnalysisRun::Body() {
  // The body holds a shared pointer to the run, keeping it alive while the job can still use it;
  // the run must therefore already be owned by a shared_ptr.
  return [self = shared_from_this()](const JobReport& report, const std::atomic<bool>& cancel) {
    return self->Run(report, cancel);
  };
}

void GameAnalysisRun::TakeAnswer(const SearchAnswer& answer) {
  std::lock_guard<std::mutex> guard(lock_);
  // Zero means no search is awaited, so request ids must never be 0.
  if (waitingFor_ == 0) return;
  // Ids grow with every request and the service runs the newest: an answer to a later request
  // means the job's own was replaced before it started, and no answer to it will come.
  if (answer.id == waitingFor_)
    answer_ = answer;
  else if (answer.id > waitingFor_)
    dropped_ = true;
  else
    return;
  arrived_.notify_all();
}

void GameAnalysisRun::Cancel() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    cancelled_ = true;
    arrived_.notify_all();
  }
  // Outside the lock: the service's listener may be handing an answer over meanwhile.
  service_.Stop();
}

std::optional<SearchAnswer> GameAnalysisRun::Search(const SearchRequest& request) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (cancelled_) return std::nullopt;
    // Set before Submit, because the answer can arrive before Submit returns and would otherwise
    // be ignored as unawaited.
    waitingFor_ = request.id;
    answer_.reset();
    dropped_ = false;
  }
  const bool submitted = service_.Submit(request);
  std::unique_lock<std::mutex> guard(lock_);
  // The predicate is checked before sleeping, so an answer or cancel that came during Submit is
  // not missed.
  if (submitted) arrived_.wait(guard, [this] { return answer_ || dropped_ || cancelled_; });
  waitingFor_ = 0;
  if (!submitted || cancelled_ || !answer_) return std::nullopt;
  return answer_;
}

JobResult GameAnalysisRun::Run(const JobReport& report, const std::atomic<bool>& cancel) {
  std::string refusal;
  const PositionSearch search = [&](const Board& start, std::span<const Move> moves, const Board& position,
                                    PlyRecord& result) {
    SearchRequest request;
    request.id = newId_();
    request.start = start;
    request.moves.assign(moves.begin(), moves.end());
    request.limits = limits_.search;
    request.mode = SearchMode::kPlay;
    request.memory = SearchMemory::kForgetAll;
    request.book = false;
    const std::optional<SearchAnswer> answer = Search(request);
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
    // The score is taken as the side to move's and stored from Black's: 50 with White to move
    // becomes -50.
    result.eval = position.sideToMove == kWhite ? -answer->score : answer->score;
    result.depth = answer->depth;
    result.selDepth = answer->selectiveDepth;
    return true;
  };
  const AnnotationProgress progress = [&report](int searched, int total) {
    // Shows the position being worked on, hence the +1, capped at the end: 40 searched of 40 reads
    // "40 of 40", not 41.
    report({total > 0 ? static_cast<double>(searched) / total : 0.0,
            QString("Analysing the game: position %1 of %2").arg(std::min(searched + 1, total)).arg(total)});
  };
  std::vector<AnnotatedMove> moves;
  const AnnotationOutcome outcome =
      AnnotateGameWith(*game_, limits_.mistakeThreshold, search, progress, &cancel, moves);
  if (outcome == AnnotationOutcome::kCancelled)
    return JobResult{false, "Analysis cancelled; the game is as it was."};
  if (outcome == AnnotationOutcome::kEngineBusy)
    return JobResult{false, "The game could not be analysed: " + QString::fromStdString(refusal) + "."};
  int mistakes = 0;
  for (const AnnotatedMove& move : moves) mistakes += move.mistake ? 1 : 0;
  // Filled only here, so a cancelled or failed run leaves no partial result in found_.
  found_.game = std::make_unique<GameRecord>(*game_);
  found_.moves = std::move(moves);
  return JobResult{
      true,
      QString("Game analysed: %1 moves, %2 marked as mistakes.").arg(found_.moves.size()).arg(mistakes)};
}

}  // namespace korvel
