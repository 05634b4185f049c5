// A search of several lines: the best few root moves, each the best of what the better lines
// leave, with its score, depth and variation; and the root moves a request leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "board/score.h"
#include "game_records/pdn_move_text.h"
#include "search/engine.h"
#include "search/search_service.h"
#include "search/started_engine.h"
#include "support/board_fixtures.h"

namespace korvel {
namespace {

using testing::FromFen;
using testing::IsLegalIn;
using testing::StartedEngine;

int MoveCount(const Board& board) {
  MoveList moves;
  GenerateMoves(board, moves);
  return moves.count;
}

// Every move of the variation legal in turn from `board`.
bool LegalVariation(Board board, const std::vector<Move>& pv) {
  for (const Move move : pv) {
    if (!IsLegalIn(board, move)) return false;
    ApplyMove(board, move);
  }
  return true;
}

std::string Describe(const std::vector<SearchLine>& lines) {
  std::string text;
  for (const SearchLine& line : lines)
    text += PdnMoveText(line.move) + " " + std::to_string(line.score) + " (depth " + std::to_string(line.depth) + ")  ";
  return text;
}

SearchRequest FixedDepth(const Board& start, int depth, int lines) {
  SearchRequest request;
  request.start = start;
  request.limits.depth = depth;
  request.limits.seconds = kNoTimeLimit;
  request.limits.threads = 1;
  request.memory = SearchMemory::kForgetAll;
  request.lines = lines;
  return request;
}

struct LinesCase {
  const char* name;
  const char* fen;
  int lines;
};

const std::vector<LinesCase> kLinesCases = {
    {"the start", "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.", 3},
    {"an opening, White to move", "W:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,12,15.", 5},
    {"a middle game", "B:W18,20,22,25,27,28,29,30,31:B1,3,4,5,6,8,10,11,13.", 3},
    {"two captures to choose from", "W:W15,19,23,24,26,27,30:B3,5,7,9,11,13,16.", 3},
    {"one capture: a single line", "W:W14,17,19,22,24,26,27,28,30,31,32:B2,3,4,5,6,8,9,10,12,13,16.", 3},
    {"kings in the ending", "W:WK10,K19,27:BK3,12,K26.", 4},
};

// The lines of one iteration are searches of their own, one after the other on the same table:
// the first as a search of one line, each next one leaving out the moves found before it. So at
// a depth the main thread reaches in one iteration (a limit below 4), the lines are exactly what
// separate searches find that leave out the better moves, run in that order without emptying the
// table in between; they are then put best first. (Deeper, every line's search at a depth starts
// from the other lines' searches of the depths before, which separate searches cannot repeat.)
TEST(SearchLines, AtAFixedDepthTheLinesAreSeparateSearchesThatLeaveOutTheBetterMoves) {
  SearchService service(StartedEngine());
  for (const LinesCase& c : kLinesCases) {
    for (const int depth : {2, 3}) {
      SCOPED_TRACE(std::string(c.name) + " at depth " + std::to_string(depth));
      const Board start = FromFen(c.fen);
      const SearchAnswer multi = service.Search(FixedDepth(start, depth, c.lines));
      ASSERT_TRUE(multi.error.empty()) << multi.error;

      std::vector<SearchLine> separate;
      SearchRequest request = FixedDepth(start, depth, 1);
      const int expected = std::min(c.lines, MoveCount(start));
      for (int k = 0; k < expected; ++k) {
        const SearchAnswer answer = service.Search(request);
        ASSERT_NE(answer.move, kNoMove);
        ASSERT_EQ(answer.lines.size(), 1u);
        separate.push_back(answer.lines[0]);
        request.excluded.push_back(answer.move);
        request.memory = SearchMemory::kKeep;
      }
      std::stable_sort(separate.begin(), separate.end(),
                       [](const SearchLine& a, const SearchLine& b) { return a.score > b.score; });

      ASSERT_EQ(multi.lines.size(), separate.size()) << Describe(multi.lines);
      for (std::size_t k = 0; k < separate.size(); ++k) {
        EXPECT_EQ(multi.lines[k].move, separate[k].move) << "line " << k + 1 << ": " << Describe(multi.lines);
        EXPECT_EQ(multi.lines[k].score, separate[k].score) << "line " << k + 1 << ": " << Describe(multi.lines);
        EXPECT_EQ(multi.lines[k].depth, depth);
      }
      EXPECT_EQ(multi.move, multi.lines[0].move);
      EXPECT_EQ(multi.score, multi.lines[0].score);
    }
  }
}

// Deeper, as the window's analysis and the protocol use them: distinct legal moves, best first,
// each with a legal variation that begins with it, all from the last depth.
TEST(SearchLines, DeeperLinesAreDistinctOrderedAndCarryLegalVariations) {
  SearchService service(StartedEngine());
  for (const LinesCase& c : kLinesCases) {
    SCOPED_TRACE(c.name);
    const Board start = FromFen(c.fen);
    const SearchAnswer answer = service.Search(FixedDepth(start, 10, c.lines));
    ASSERT_EQ(static_cast<int>(answer.lines.size()), std::min(c.lines, MoveCount(start))) << Describe(answer.lines);
    EXPECT_EQ(answer.move, answer.lines[0].move);
    EXPECT_EQ(answer.score, answer.lines[0].score);
    for (std::size_t k = 0; k < answer.lines.size(); ++k) {
      const SearchLine& line = answer.lines[k];
      EXPECT_TRUE(IsLegalIn(start, line.move)) << k;
      ASSERT_FALSE(line.pv.empty()) << k;
      EXPECT_EQ(line.pv[0], line.move) << k;
      EXPECT_TRUE(LegalVariation(start, line.pv)) << k;
      // A decided line may end its deepening early, and a forced move is searched to depth 2
      // only; the others reach the limit.
      if (!IsDecisive(line.score) && MoveCount(start) > 1) {
        EXPECT_EQ(line.depth, 10) << k;
      }
      if (k > 0) {
        EXPECT_LE(line.score, answer.lines[k - 1].score) << Describe(answer.lines);
      }
      for (std::size_t j = 0; j < k; ++j) EXPECT_NE(answer.lines[j].move, line.move) << Describe(answer.lines);
    }
  }
}

// One line is the search as it always was: the same answer, the same nodes, and its one line is
// the answer's move, score and depth.
TEST(SearchLines, OneLineIsTheSearchOfOneMove) {
  SearchService service(StartedEngine());
  const Board start = FromFen(kLinesCases[2].fen);
  SearchRequest request = FixedDepth(start, 12, 1);
  const SearchAnswer one = service.Search(request);
  const SearchAnswer again = service.Search(request);
  EXPECT_EQ(again.nodes, one.nodes);
  EXPECT_EQ(again.move, one.move);
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_EQ(one.lines[0].move, one.move);
  EXPECT_EQ(one.lines[0].score, one.score);
  EXPECT_EQ(one.lines[0].depth, one.depth);
  EXPECT_EQ(one.lines[0].pv[0], one.move);
  EXPECT_TRUE(LegalVariation(start, one.lines[0].pv));
}

// Progress reports carry the lines as the search deepens, scores from White's point of view; the
// last report's lines are the answer's.
TEST(SearchLines, ReportsCarryTheLinesAsTheSearchDeepens) {
  SearchService service(StartedEngine());
  const Board start = FromFen(kLinesCases[1].fen);  // White to move: White's view is the mover's
  std::vector<SearchReport> reports;
  const SearchAnswer answer =
      service.Search(FixedDepth(start, 16, 3), [&reports](const SearchReport& report) { reports.push_back(report); });
  ASSERT_EQ(answer.lines.size(), 3u);
  ASSERT_FALSE(reports.empty());
  const SearchReport& last = reports.back();
  EXPECT_FALSE(last.inProgress);
  ASSERT_EQ(last.lines.size(), answer.lines.size());
  for (std::size_t k = 0; k < last.lines.size(); ++k) {
    EXPECT_EQ(last.lines[k].move, answer.lines[k].move);
    EXPECT_EQ(last.lines[k].score, WhiteView(answer.lines[k].score, start.sideToMove));
    EXPECT_EQ(last.lines[k].pv, answer.lines[k].pv);
  }
  // The first line is the report's own move, score and variation.
  EXPECT_EQ(last.move, last.lines[0].move);
  EXPECT_EQ(last.score, last.lines[0].score);
  EXPECT_EQ(last.pv, last.lines[0].pv);
  // Progress from the deeper iterations shows several lines, none twice, each a legal variation,
  // and the depths they come from only grow.
  int progress = 0, deepest = 0;
  std::size_t mostShown = 0;
  for (const SearchReport& report : reports) {
    if (!report.inProgress) continue;
    ++progress;
    for (std::size_t k = 0; k < report.lines.size(); ++k) {
      EXPECT_TRUE(LegalVariation(start, report.lines[k].pv));
      EXPECT_EQ(report.lines[k].pv[0], report.lines[k].move);
      for (std::size_t j = 0; j < k; ++j) EXPECT_NE(report.lines[j].move, report.lines[k].move);
    }
    int shallowest = 64;
    for (const SearchLine& line : report.lines) shallowest = std::min(shallowest, line.depth);
    EXPECT_GE(shallowest, deepest);
    deepest = std::max(deepest, shallowest);
    mostShown = std::max(mostShown, report.lines.size());
  }
  EXPECT_GT(progress, 0);
  EXPECT_EQ(mostShown, 3u);
}

// A request may leave root moves out: the search answers the best of the others, also with
// helpers, and a request that leaves out every move gets none.
TEST(SearchLines, ExcludedRootMovesAreNeverAnswered) {
  SearchService service(StartedEngine());
  const Board start = FromFen(kLinesCases[0].fen);
  MoveList moves;
  GenerateMoves(start, moves);
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    SearchRequest request = FixedDepth(start, 8, 1);
    request.limits.threads = threads;
    const SearchAnswer best = service.Search(request);
    request.excluded = {best.move};
    const SearchAnswer second = service.Search(request);
    EXPECT_TRUE(IsLegalIn(start, second.move));
    EXPECT_NE(second.move, best.move);
    request.lines = 3;
    const SearchAnswer three = service.Search(request);
    ASSERT_EQ(three.lines.size(), 3u);
    for (const SearchLine& line : three.lines) EXPECT_NE(line.move, best.move);
    request.lines = 1;
    request.excluded.assign(moves.moves, moves.moves + moves.count);
    const SearchAnswer none = service.Search(request);
    EXPECT_EQ(none.move, kNoMove);
    EXPECT_TRUE(none.lines.empty());
    request.excluded.pop_back();  // all but the last move: it is the answer, searched
    const SearchAnswer last = service.Search(request);
    EXPECT_EQ(last.move, moves.moves[moves.count - 1]);
  }
}

// Several lines search even where the book would answer one move unsearched.
TEST(SearchLines, SeveralLinesSearchWhereTheBookKnowsAMove) {
  Engine& e = StartedEngine();
  ASSERT_TRUE(e.book && e.book->positionCount > 0);
  e.settings.UseBook = 3;
  SearchService service(e);
  const SearchAnswer fromBook = service.Search(FixedDepth(FromFen(kLinesCases[0].fen), 6, 1));
  const SearchAnswer searched = service.Search(FixedDepth(FromFen(kLinesCases[0].fen), 6, 3));
  e.settings.UseBook = 0;
  EXPECT_EQ(fromBook.depth, 0);
  ASSERT_EQ(fromBook.lines.size(), 1u);
  EXPECT_EQ(fromBook.lines[0].move, fromBook.move);
  EXPECT_EQ(searched.depth, 6);
  EXPECT_EQ(searched.lines.size(), 3u);
}

// A stop in the middle answers with the lines complete so far, the first of them the answer.
TEST(SearchLines, AStoppedSearchAnswersWithItsCompleteLines) {
  SearchService service(StartedEngine());
  SearchRequest request = FixedDepth(FromFen(kLinesCases[0].fen), 64, 3);
  request.limits.nodes = 300000;  // ends as a limit, in the middle of some line
  const SearchAnswer answer = service.Search(request);
  ASSERT_FALSE(answer.lines.empty());
  EXPECT_EQ(answer.move, answer.lines[0].move);
  EXPECT_EQ(answer.score, answer.lines[0].score);
  for (std::size_t k = 0; k < answer.lines.size(); ++k) {
    EXPECT_TRUE(LegalVariation(request.start, answer.lines[k].pv));
    for (std::size_t j = 0; j < k; ++j) EXPECT_NE(answer.lines[j].move, answer.lines[k].move);
  }
}

}  // namespace
}  // namespace korvel
