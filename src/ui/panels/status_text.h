#pragma once
// The texts of the panel, made by the window from its own state and the search's reports: the
// first line (piece counts and limits), the result of a finished game, and the report lines
// (evaluation, depth, move, time, speed, nodes and the variation).
#include <string>

#include "board/board.h"
#include "board/game_end.h"
#include "board/move.h"
#include "game_records/game_record.h"
#include "search/search_report.h"

namespace korvel {

struct StatusLimits {
  bool analysing = false;
  int depthLimit = 64;
  float timeLimit = 1.0f;
  bool operator==(const StatusLimits&) const = default;
};

// "Red: r   White: w ... Limits: d-ply   ts" (or "Analyzing (to d-ply)"), with "(searching...)"
// in place of the last blank while a search runs, and a line end.
std::string StatusLine(const Board& board, const StatusLimits& limits, bool searching);

// The line that says how the shown position ended the game, empty while it goes on.
std::string GameEndLine(const Board& board, const GameEnd& end);

// What the status says of the shown position when no search speaks for it (a step back or
// forth, a move of the players'): the move that led there, with the evaluation or comment the
// record notes for it. Empty at the start of a game that has no moves yet.
std::string ShownMoveNote(const GameRecord& record, int recordedMoves);

// What Red's evaluation means, in words: "about even", "White slightly better", "Red clearly
// ahead", "Red wins in 7" (plies).
std::string EvalMeaning(int redScore);

// Turns one search's reports into the panel's report lines. The move and the score shown are
// kept from one report to the next, so a report without them repeats the last ones.
class ReportText {
 public:
  // A new search: nothing shown yet.
  void Reset();
  // The lines for `report`; computerSide (0 Red, 1 White, 2 nobody) picks the smile.
  std::string Lines(const SearchReport& report, int computerSide);

 private:
  Move shownMove_ = kNoMove;
  int shownScore_ = 0;
};

}  // namespace korvel
