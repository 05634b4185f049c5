#include "search/root_lines.h"

#include <algorithm>

#include "board/movegen.h"
#include "board/score.h"
#include "search/aspiration.h"

namespace korvel {
namespace {

bool Excluded(const SearchThreadState& state, Move move) {
  for (int i = 0; i < state.excludedCount; ++i)
    if (state.excluded[i] == move) return true;
  return false;
}

// The variation as a line keeps it: it begins with the line's move. A result whose variation
// does not (a root move that failed high leaves the old one behind) keeps the move alone.
void StorePv(RootLine& line, const Move* pv, int length) {
  if (length > 0 && pv[0] == line.move) {
    line.pvLength = std::min(length, kMaxSearchPly);
    std::copy(pv, pv + line.pvLength, line.pv);
  } else {
    line.pv[0] = line.move;
    line.pvLength = 1;
  }
}

void StoreLine(SearchThreadState& state, int index, Move move, int score, int depth) {
  RootLine& line = state.lines.line[index];
  line.move = move;
  line.score = score;
  line.depth = depth;
  StorePv(line, state.result.pv, state.result.pvLength);
}

// The move line `index` tries first: the first move not left out among the lines it and the
// worse ones had at the depth before, else the first root move not left out.
Move FirstMoveOfLine(const SearchThreadState& state, const Board& rootBoard, int index) {
  const RootLines& lines = state.lines;
  for (int i = index; i < lines.count; ++i)
    if (lines.line[i].depth > 0 && !Excluded(state, lines.line[i].move)) return lines.line[i].move;
  MoveList moves;
  GenerateMoves(rootBoard, moves);
  for (int i = 0; i < moves.count; ++i)
    if (!Excluded(state, moves.moves[i])) return moves.moves[i];
  return kNoMove;
}

SearchLine ToSearchLine(const RootLine& line, int score) {
  SearchLine shown;
  shown.move = line.move;
  shown.score = score;
  shown.depth = line.depth;
  shown.pv.assign(line.pv, line.pv + line.pvLength);
  return shown;
}

bool Listed(const std::vector<SearchLine>& lines, Move move) {
  return std::any_of(lines.begin(), lines.end(), [move](const SearchLine& line) { return line.move == move; });
}

// A search of one line: the move given (the answer, or the root's best so far) with the result's
// score, iteration and variation.
SearchLine ResultLine(const SearchThreadState& state, Move move, int score) {
  const SearchResult& result = state.result;
  RootLine line;
  line.move = move != kNoMove ? move : result.pvLength > 0 ? result.pv[0] : kNoMove;
  line.score = score;
  line.depth = result.depth;
  StorePv(line, result.pv, result.pvLength);
  return ToSearchLine(line, score);
}

}  // namespace

void BeginLines(SearchThreadState& state, int wanted, int searchable) {
  RootLines& lines = state.lines;
  lines.count = std::max(1, std::min({wanted, searchable, kMaxSearchLines}));
  lines.current = 0;
  for (RootLine& line : lines.line) {
    line.move = kNoMove;
    line.depth = 0;
    line.pvLength = 0;
  }
}

bool SearchOtherLines(SearchThreadState& state, const Board& rootBoard, int depth, Move move, int score,
                      Move& bestMove, int& bestScore) {
  RootLines& lines = state.lines;
  SearchResult& result = state.result;
  const int side = rootBoard.sideToMove;
  const int requestExcluded = state.excludedCount;
  StoreLine(state, 0, move, score, depth);
  bool stopped = false;
  for (int k = 1; k < lines.count && !stopped; ++k) {
    // The better lines' moves are left out, behind the request's own.
    state.excluded[requestExcluded + k - 1] = lines.line[k - 1].move;
    state.excludedCount = requestExcluded + k;
    RootLine& line = lines.line[k];
    Move first = FirstMoveOfLine(state, rootBoard, k);
    // The line's last score centres its window and is what the root's unrest is measured from;
    // its last variation is what the reports show until the search finds better.
    const int center = line.depth > 0 ? line.score : score;
    result.score = WhiteView(center, side);
    result.pvLength = line.depth > 0 && !Excluded(state, line.move) ? line.pvLength : 0;
    std::copy(line.pv, line.pv + result.pvLength, result.pv);
    lines.current = k;
    const int value = SearchIteration(state, rootBoard, depth, center, first);
    if (value == kStopped) stopped = true;
    else StoreLine(state, k, first, value, depth);
  }
  state.excludedCount = requestExcluded;
  lines.current = 0;
  // Each line is the best of what the better ones left, so the scores fall from line to line;
  // where the search's own unevenness says otherwise, the better score goes first. A depth cut
  // short keeps its order: its lines come from different depths.
  if (!stopped)
    std::stable_sort(lines.line, lines.line + lines.count,
                     [](const RootLine& a, const RootLine& b) { return a.score > b.score; });
  FollowBestLine(state, bestMove, bestScore);
  return !stopped;
}

bool FollowBestLine(SearchThreadState& state, Move& bestMove, int& bestScore) {
  const RootLine& best = state.lines.line[0];
  if (best.depth == 0) return false;
  bestMove = best.move;
  bestScore = best.score;
  state.result.score = WhiteView(best.score, state.ply[1].board.sideToMove);
  std::copy(best.pv, best.pv + best.pvLength, state.result.pv);
  state.result.pvLength = best.pvLength;
  state.completedDepth = best.depth;
  state.completedScore = best.score;
  state.completedMove = best.move;
  return true;
}

void EndLines(SearchThreadState& state) { state.lines.current = -1; }

std::vector<SearchLine> ReportedLines(const SearchThreadState& state, Move shownMove) {
  const SearchResult& result = state.result;
  if (state.lines.count == 1) {
    SearchLine line = ResultLine(state, shownMove, result.score);
    if (line.move == kNoMove) return {};
    return {std::move(line)};
  }
  const int side = state.ply[1].board.sideToMove;
  std::vector<SearchLine> shown;
  for (int i = 0; i < state.lines.count; ++i) {
    const RootLine& stored = state.lines.line[i];
    SearchLine line;
    if (i == state.lines.current && result.pvLength > 0) {
      line = ResultLine(state, kNoMove, result.score);
    } else if (stored.depth > 0) {
      line = ToSearchLine(stored, WhiteView(stored.score, side));
    } else {
      continue;
    }
    if (!Listed(shown, line.move)) shown.push_back(std::move(line));
  }
  // Best first as they stand: the line in progress may already beat one above it, and a line
  // not yet searched at this depth stands as the last depth left it.
  std::stable_sort(shown.begin(), shown.end(), [side](const SearchLine& a, const SearchLine& b) {
    return FromWhiteView(a.score, side) > FromWhiteView(b.score, side);
  });
  return shown;
}

std::vector<SearchLine> FinalLines(const SearchThreadState& state, Move answer, int score) {
  if (answer == kNoMove) return {};
  std::vector<SearchLine> lines;
  if (state.lines.count > 1) {
    for (int i = 0; i < state.lines.count; ++i) {
      const RootLine& line = state.lines.line[i];
      if (line.depth > 0 && !Listed(lines, line.move)) lines.push_back(ToSearchLine(line, line.score));
    }
  }
  // One line, or several stopped before the first was complete: the answer as it stands.
  if (lines.empty()) lines.push_back(ResultLine(state, answer, score));
  return lines;
}

}  // namespace korvel
