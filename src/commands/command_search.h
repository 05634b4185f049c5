#pragma once
// What the searching console commands (selfplay, rescore) share: one search of a position under
// the command's limits, playing a move while recording it, and the evaluation statistics.
#include <vector>

#include "board/board.h"
#include "game_records/annotated_game.h"

namespace korvel {

// Searches `board` on the calling thread with the engine's main state: to `depth` plies, or for
// about `seconds` when that is above 0. The engine's game record must describe `board` (the
// search takes its repetition history from it). The evaluation is from Black's point of view.
PlyRecord CommandSearch(const Board& board, int depth, double seconds);

// Plays ply.move on `board`, records it in the engine's game record and appends `ply`.
void PlayAndRecord(Board& board, const PlyRecord& ply, std::vector<PlyRecord>& plies);

// The evaluation counters gathered since the program started, as "evalstats ..." lines.
void PrintEvalStats();

}  // namespace korvel
