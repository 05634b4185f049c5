#pragma once
// The search's progress as a record: depth, selective depth, score, principal variation, nodes,
// speed and database hits. Whoever asked for the search turns it into text.
#include <cstdint>
#include <string>
#include <vector>

#include "board/move.h"
#include "search/search_state.h"

namespace korvel {

struct Engine;

// One of the best moves of a search: its score, the depth it comes from and its variation, which
// begins with the move.
struct SearchLine {
  Move move = kNoMove;
  int score = 0;  // the point of view of the record that holds it
  int depth = 0;
  std::vector<Move> pv;
};

struct SearchReport {
  std::uint64_t id = 0;     // the request's id, stamped by the search service
  bool inProgress = true;   // false for the report of a search that has finished
  int depth = 0;            // the iteration being searched
  int selectiveDepth = 0;   // the deepest ply the capture search reached
  bool hasScore = false;    // false until the root has a score
  int score = 0;            // White's point of view
  Move move = kNoMove;      // the answer, else the first move of the variation, else none
  std::vector<Move> pv;
  std::uint64_t nodes = 0;  // the main thread's and the helpers'
  std::uint64_t databaseHits = 0;
  double seconds = 0;
  int speed = 0;  // thousands of nodes a second
  int rootMovesDone = 0;
  int rootMoveCount = 0;
  int threads = 1;  // the threads the search runs with, the main one included
  // The best moves, best first, scores from White's point of view: one line, the move and
  // variation above, unless more were asked for. In a search of several, the move, score and
  // variation above are the first line's.
  std::vector<SearchLine> lines;
};

// Hands the state of `state`'s result to the running search's report sink, when it has one; the
// main thread's report counts its helpers' nodes too.
void ReportSearch(const SearchThreadState& state, Move move, bool inProgress);

// "%d n", "%.2f kn" or "%.2f Mn" by size.
std::string FormatCount(std::uint64_t count);

// The node counts the first `helpers` helpers published, summed.
std::uint64_t HelperNodes(const Engine& engine, int helpers);

}  // namespace korvel
