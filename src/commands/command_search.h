#pragma once
// What the searching console commands (selfplay, rescore) share: one search of a position under
// the command's limits, playing a move while recording it, and the evaluation statistics.
#include <vector>

#include <span>

#include "board/board.h"
#include "game_records/annotated_game.h"
#include "play/game_session.h"
#include "search/search_service.h"

namespace korvel {

// The game a console command searches in: its start and the moves since, which every search
// request carries (the search takes its repetition history from them).
struct CommandGame {
  Board start{};
  std::vector<Move> moves;
  SearchMemory nextMemory = SearchMemory::kForgetAll;  // what the next search starts without

  // A new game from `board`: its first search starts from an empty table and empty histories.
  void NewGame(const Board& board) {
    start = board;
    moves.clear();
    nextMemory = SearchMemory::kForgetAll;
  }
};

// Searches the position after game's moves (`board`) on the calling thread: to `depth` plies, or
// for about `seconds` when that is above 0. The evaluation is from Black's point of view.
PlyRecord CommandSearch(CommandGame& game, const Board& board, int depth, double seconds);

// The same search of the position `session` shows; `memory` is what this search starts without,
// and becomes kKeep for the searches of the same game that follow.
PlyRecord CommandSearch(const GameSession& session, SearchMemory& memory, int depth, double seconds);

// Plays ply.move on `board`, adds it to the game's moves and appends `ply`.
void PlayAndRecord(CommandGame& game, Board& board, const PlyRecord& ply, std::vector<PlyRecord>& plies);

// The evaluation counters gathered since the program started, as "evalstats ..." lines.
void PrintEvalStats();

}  // namespace korvel
