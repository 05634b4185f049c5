#pragma once
// The best few moves of one search. The first line is the search of one line; at each depth the
// others follow it, each the best of the root moves that the better lines have not taken, searched
// with the better lines' moves left out. The main thread only: helpers search the first line.
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "search/search_report.h"
#include "search/search_state.h"

namespace korvel {

// Lines for a search of `wanted` lines among `searchable` root moves (the lines never outnumber
// the moves), none searched yet.
void BeginLines(SearchThreadState& state, int wanted, int searchable);

// After the first line's search at `depth` gave `move` with `score` (side to move's view), the
// other lines at that depth. False when the search was stopped; the lines then keep what their
// last completed searches found. Either way the result, the completed iteration and `bestMove`
// hold the best line afterwards, and its score is returned through `bestScore`.
bool SearchOtherLines(SearchThreadState& state, const Board& rootBoard, int depth, Move move, int score,
                      Move& bestMove, int& bestScore);

// The result, the completed iteration, `bestMove` and `bestScore` as the best line has them;
// false, with nothing changed, before the first line is complete.
bool FollowBestLine(SearchThreadState& state, Move& bestMove, int& bestScore);

// Marks the end of the deepening: no line is in progress any more.
void EndLines(SearchThreadState& state);

// The lines as a report shows them (scores from White's point of view): each line with a move,
// best first, the one in progress as far as its search has come, none twice. A search of one
// line has the result's own.
std::vector<SearchLine> ReportedLines(const SearchThreadState& state, Move shownMove);

// The lines as the search ended, scores from the root side to move's point of view; for a search of one line,
// the answer's move with the result's variation.
std::vector<SearchLine> FinalLines(const SearchThreadState& state, Move answer, int score);

}  // namespace korvel
