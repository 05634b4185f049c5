#pragma once
// The Analyse Game command's work, for a BackgroundJob: every position of a copy of the game
// searched in turn through a search service of its own, on the engine's search thread, while the
// job's thread waits for each answer (the GUI thread never does). The moves' evaluations and
// marks are handed over only when the whole game is done: a cancelled or failed run gives none.
#include <memory>
#include <vector>

#include "game_records/game_analysis.h"
#include "game_records/game_record.h"
#include "search/search_service.h"
#include "ui/jobs/background_job.h"

namespace korvel {

struct Engine;

struct GameAnalysisLimits {
  SearchLimits search;  // per position
  int mistakeThreshold = kDefaultMistakeThreshold;
};

// What a completed run found: the game as it was analysed and one entry per recorded move.
struct GameAnalysis {
  std::unique_ptr<GameRecord> game;
  std::vector<AnnotatedMove> moves;
};

// The job analyses `game` at `limits`; each search starts from an empty table (as the console's
// annotate command does, so the same depth gives the same evaluations) and with the book off.
// `done` is filled when, and only when, the job completes. The engine must have started.
JobBody GameAnalysisJob(Engine& engine, const GameRecord& game, const GameAnalysisLimits& limits,
                        std::shared_ptr<GameAnalysis> done);

}  // namespace korvel
