/*
 * Drives a SearchService wrapped around the one shared engine, checking what it answers, refuses,
 * stops and reports. Some tests call Search and get the answer back directly. The others Submit a
 * request and let an Inbox gather what the listener receives: the test waits there for a report or
 * an answer, acts on the running search, waits for the service to go idle and then reads the inbox
 * under its lock. Since every test gets the same engine, a test that changes its settings or table
 * size puts them back at the end.
 */
#include "search/search_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "search/engine.h"
#include "search/started_engine.h"

namespace korvel {
namespace {

using namespace std::chrono_literals;
using testing::IsLegalIn;
using testing::StartedEngine;

Board StartBoard() {
  Board board;
  SetStartPosition(board);
  return board;
}

// What the search thread delivered, gathered under a lock for the test thread to wait on.
struct Inbox {
  // Guards both vectors: the callbacks take it to append, and a test takes it before reading them
  // directly.
  std::mutex lock;
  std::condition_variable changed;
  std::vector<SearchReport> reports;
  std::vector<SearchAnswer> answers;

  // The callbacks capture this, so the inbox must stay alive and in place for as long as the
  // service may still call them.
  void Listen(SearchService& service) {
    service.SetListener(
        [this](const SearchReport& report) {
          std::lock_guard<std::mutex> guard(lock);
          reports.push_back(report);
          changed.notify_all();
        },
        [this](const SearchAnswer& answer) {
          std::lock_guard<std::mutex> guard(lock);
          answers.push_back(answer);
          changed.notify_all();
        });
  }
  // The condition runs with the lock held, so it may read the vectors directly but must not lock
  // again, as std::mutex is not recursive. The lock is released while sleeping, which lets the
  // callbacks append. The result is the condition's last value, so false means the limit passed
  // without it coming true.
  template <typename Condition>
  bool WaitFor(Condition condition, std::chrono::seconds limit = 60s) {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, limit, [&] { return condition(); });
  }
  // Takes no lock itself: call it from a WaitFor condition or while holding the lock.
  bool ReportFor(std::uint64_t id) {
    for (const SearchReport& report : reports)
      if (report.id == id) return true;
    return false;
  }
};

// With depth 64 and no time limit the search is still running when a test interferes with it.
// Tests that need it to finish by itself lower the depth afterwards.
SearchRequest Endless(std::uint64_t id, SearchMode mode = SearchMode::kPlay) {
  SearchRequest request;
  request.id = id;
  request.start = StartBoard();
  request.limits.depth = 64;
  request.limits.seconds = kNoTimeLimit;
  request.mode = mode;
  return request;
}

TEST(SearchService, SearchesThePositionAfterTheRequestsMoves) {
  SearchService service(StartedEngine());
  SearchRequest request;
  request.id = 7;
  request.start = StartBoard();
  Board after = request.start;
  // Plays the same three moves on a separate board, so that the answer can be checked against the
  // position the service has to reach from the start board and the move list.
  for (int i = 0; i < 3; ++i) {
    MoveList moves;
    GenerateMoves(after, moves);
    request.moves.push_back(moves.moves[moves.count - 1]);
    ApplyMove(after, moves.moves[moves.count - 1]);
  }
  request.limits.depth = 6;
  request.limits.seconds = kNoTimeLimit;
  request.memory = SearchMemory::kForgetAll;
  const SearchAnswer answer = service.Search(request);
  EXPECT_EQ(answer.id, 7u);
  EXPECT_TRUE(answer.error.empty()) << answer.error;
  EXPECT_TRUE(IsLegalIn(after, answer.move));
  EXPECT_EQ(answer.depth, 6);
  EXPECT_FALSE(answer.stopped);
  // The request was copied in: the caller's own game stays as it was.
  EXPECT_EQ(request.moves.size(), 3u);
}

// A game analysis wants an evaluation where the book would answer at once without one.
TEST(SearchService, ARequestWithoutTheBookSearchesWhereTheBookKnowsAMove) {
  Engine& e = StartedEngine();
  // Without a filled book the first search below would have nothing to answer from.
  ASSERT_TRUE(e.book && e.book->positionCount > 0);
  e.settings.UseBook = 3;
  SearchService service(e);
  SearchRequest request;
  request.start = StartBoard();
  request.limits.depth = 4;
  request.limits.seconds = kNoTimeLimit;
  request.memory = SearchMemory::kForgetAll;
  const SearchAnswer fromBook = service.Search(request);
  EXPECT_EQ(fromBook.depth, 0);  // the book's move, unsearched
  // Nothing else in the request changes, so the step from depth 0 to depth 4 comes from this flag.
  request.book = false;
  const SearchAnswer searched = service.Search(request);
  EXPECT_EQ(searched.depth, 4);
  EXPECT_GT(searched.nodes, 0u);
  EXPECT_EQ(e.settings.UseBook, 3);  // the engine's own setting is as it was
  // StartedEngine switches the book off on its first call only, so later tests rely on this line.
  e.settings.UseBook = 0;
}

// A node budget ends the search as its limit, not as a stop: the answer is a searched move with a
// final report, and one thread spends the same nodes every time.
TEST(SearchService, ANodeLimitEndsTheSearchNearItsBudget) {
  SearchService service(StartedEngine());
  SearchRequest request;
  request.start = StartBoard();
  request.limits.depth = 64;
  request.limits.seconds = kNoTimeLimit;
  request.limits.nodes = 20000;
  request.limits.threads = 1;
  request.memory = SearchMemory::kForgetAll;
  std::vector<SearchReport> finals;
  // Keeps just the closing reports; two searches must therefore leave exactly two.
  const auto keepFinal = [&finals](const SearchReport& report) {
    if (!report.inProgress) finals.push_back(report);
  };
  const SearchAnswer first = service.Search(request, keepFinal);
  const SearchAnswer again = service.Search(request, keepFinal);
  EXPECT_TRUE(IsLegalIn(request.start, first.move));
  EXPECT_FALSE(first.stopped);
  EXPECT_GE(first.nodes, request.limits.nodes);
  // Checked every few dozen nodes; what the check cannot see is the capture search under one node.
  EXPECT_LT(first.nodes, request.limits.nodes + 1000);
  // A depth below 64 shows that the node budget ended the search, not the depth limit.
  EXPECT_LT(first.depth, 64);
  EXPECT_EQ(again.nodes, first.nodes);
  EXPECT_EQ(again.move, first.move);
  EXPECT_EQ(finals.size(), 2u);
}

TEST(SearchService, RefusesRequestsItCannotSearch) {
  SearchService service(StartedEngine());
  struct Case {
    const char* name;
    std::vector<Move> moves;
    // Text that must occur somewhere in the error message.
    const char* errorPart;
  };
  MoveList first;
  GenerateMoves(StartBoard(), first);
  // Moves are counted from 1 in the messages. In the first case the opening move is legal once,
  // but its repeat comes when the other side is to move, hence "move 2". The 3000 copies would
  // also fail at move 2, so expecting "more moves" means that the length has to be judged before
  // the moves are.
  const std::vector<Case> cases = {
      {"a move of the wrong side", {first.moves[0], first.moves[0]}, "move 2"},
      {"no move at all", {kNoMove}, "move 1"},
      {"more moves than a game holds", std::vector<Move>(3000, first.moves[0]), "more moves"},
  };
  for (const Case& c : cases) {
    SearchRequest request;
    request.start = StartBoard();
    request.moves = c.moves;
    request.limits.depth = 4;
    const SearchAnswer answer = service.Search(request);
    EXPECT_EQ(answer.move, kNoMove) << c.name;
    EXPECT_NE(answer.error.find(c.errorPart), std::string::npos) << c.name << ": " << answer.error;
  }
}

TEST(SearchService, ReportsAndAnswersCarryTheRequestsId) {
  SearchService service(StartedEngine());
  Inbox inbox;
  inbox.Listen(service);
  SearchRequest request = Endless(41);
  request.limits.depth = 8;
  ASSERT_TRUE(service.Submit(request));
  ASSERT_TRUE(inbox.WaitFor([&] { return !inbox.answers.empty(); }));
  // Going idle first means that a surplus second answer would already be in the inbox when the
  // count is checked.
  EXPECT_TRUE(service.WaitUntilIdle(60s));
  std::lock_guard<std::mutex> guard(inbox.lock);
  ASSERT_EQ(inbox.answers.size(), 1u);
  EXPECT_EQ(inbox.answers[0].id, 41u);
  EXPECT_TRUE(IsLegalIn(StartBoard(), inbox.answers[0].move));
  ASSERT_FALSE(inbox.reports.empty());
  for (const SearchReport& report : inbox.reports) EXPECT_EQ(report.id, 41u);
  // The last report delivered must be the closing one, and agree with the answer on the move.
  const SearchReport& last = inbox.reports.back();
  EXPECT_FALSE(last.inProgress);
  EXPECT_EQ(last.depth, 8);
  EXPECT_GE(last.selectiveDepth, 8);
  EXPECT_TRUE(last.hasScore);
  EXPECT_FALSE(last.pv.empty());
  EXPECT_EQ(last.move, inbox.answers[0].move);
  EXPECT_GT(last.nodes, 0u);
}

TEST(SearchService, ANewRequestStopsTheRunningOneWhichStillAnswersWithItsOwnId) {
  SearchService service(StartedEngine());
  Inbox inbox;
  inbox.Listen(service);
  ASSERT_TRUE(service.Submit(Endless(1, SearchMode::kAnalyse)));
  // A report for id 1 proves that its search has begun, so the second request meets a running
  // search, not a waiting one.
  ASSERT_TRUE(inbox.WaitFor([&] { return inbox.ReportFor(1); }));
  SearchRequest second = Endless(2);
  // Lets the second search end at its own depth limit, so its answer must not be marked as
  // stopped.
  second.limits.depth = 4;
  ASSERT_TRUE(service.Submit(second));
  ASSERT_TRUE(inbox.WaitFor([&] { return inbox.answers.size() == 2; }));
  EXPECT_TRUE(service.WaitUntilIdle(60s));
  std::lock_guard<std::mutex> guard(inbox.lock);
  EXPECT_EQ(inbox.answers[0].id, 1u);
  EXPECT_TRUE(inbox.answers[0].stopped);
  EXPECT_EQ(inbox.answers[1].id, 2u);
  EXPECT_FALSE(inbox.answers[1].stopped);
  EXPECT_EQ(inbox.answers[1].depth, 4);
}

TEST(SearchService, MoveNowHurriesOnlyTheSearchWithItsId) {
  SearchService service(StartedEngine());
  Inbox inbox;
  inbox.Listen(service);
  ASSERT_TRUE(service.Submit(Endless(10)));
  ASSERT_TRUE(inbox.WaitFor([&] { return inbox.ReportFor(10); }));
  // A move-now request is matched by id and needs no position or limits.
  SearchRequest other;
  other.id = 11;
  other.mode = SearchMode::kMoveNow;
  ASSERT_TRUE(service.Submit(other));
  EXPECT_TRUE(service.Busy());  // a move-now for another id leaves the search running
  SearchRequest hurry;
  hurry.id = 10;
  hurry.mode = SearchMode::kMoveNow;
  ASSERT_TRUE(service.Submit(hurry));
  ASSERT_TRUE(inbox.WaitFor([&] { return !inbox.answers.empty(); }));
  EXPECT_TRUE(service.WaitUntilIdle(60s));
  std::lock_guard<std::mutex> guard(inbox.lock);
  // One answer for three submitted requests: the move-now requests get none of their own.
  ASSERT_EQ(inbox.answers.size(), 1u);
  EXPECT_EQ(inbox.answers[0].id, 10u);
  EXPECT_TRUE(inbox.answers[0].stopped);
  EXPECT_TRUE(IsLegalIn(StartBoard(), inbox.answers[0].move));
}

TEST(SearchService, StopDropsTheRequestNotYetStarted) {
  SearchService service(StartedEngine());
  Inbox inbox;
  inbox.Listen(service);
  ASSERT_TRUE(service.Submit(Endless(20)));
  ASSERT_TRUE(inbox.WaitFor([&] { return inbox.ReportFor(20); }));
  ASSERT_TRUE(service.Submit(Endless(21)));
  service.Stop();
  ASSERT_TRUE(service.WaitUntilIdle(60s));
  // Covers the ReportFor call below as well as the loop.
  std::lock_guard<std::mutex> guard(inbox.lock);
  for (const SearchAnswer& answer : inbox.answers) EXPECT_NE(answer.id, 21u);
  EXPECT_FALSE(inbox.ReportFor(21));
}

TEST(SearchService, TheTableIsResizedAfterTheSearchStopsAndKeepsItsSizeWhenMemoryIsShort) {
  Engine& e = StartedEngine();
  SearchService service(e);
  Inbox inbox;
  inbox.Listen(service);
  ASSERT_TRUE(service.Submit(Endless(30, SearchMode::kAnalyse)));
  ASSERT_TRUE(inbox.WaitFor([&] { return inbox.ReportFor(30); }));
  std::mutex lock;
  // Outcome and table size in megabytes, in the order the resizes were asked for.
  std::vector<std::pair<bool, int>> done;
  const auto remember = [&](bool resized, int megabytes) {
    std::lock_guard<std::mutex> guard(lock);
    done.emplace_back(resized, megabytes);
  };
  // A true return says only that the request was taken; whether the resize worked arrives through
  // the callback.
  ASSERT_TRUE(service.ResizeTable(8, remember));
  // Far more than any machine has: refused, and the table keeps the size it had.
  ASSERT_TRUE(service.ResizeTable(1 << 30, remember));
  ASSERT_TRUE(service.WaitUntilIdle(60s));
  {
    std::lock_guard<std::mutex> guard(inbox.lock);
    ASSERT_EQ(inbox.answers.size(), 1u);
    EXPECT_TRUE(inbox.answers[0].stopped);
  }
  std::lock_guard<std::mutex> guard(lock);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0], std::make_pair(true, 8));
  // The size passed on is the one in force, 8, not the one asked for. A failed Resize of a
  // TranspositionTable leaves it without an array, so the earlier size has to be set up again.
  EXPECT_EQ(done[1], std::make_pair(false, 8));
  EXPECT_EQ(e.table.SizeMegabytes(), 8);
  // Back to the size StartedEngine sets just once, for the tests that follow.
  e.table.Resize(16);
}

TEST(SearchService, NothingReachesAListenerAfterDetach) {
  SearchService service(StartedEngine());
  Inbox inbox;
  inbox.Listen(service);
  ASSERT_TRUE(service.Submit(Endless(50, SearchMode::kAnalyse)));
  ASSERT_TRUE(inbox.WaitFor([&] { return inbox.ReportFor(50); }));
  service.Detach();
  std::size_t seen = 0;
  {
    // Held just for the count: keeping it during the wait below would block a callback that still
    // arrived, and the service could not go idle.
    std::lock_guard<std::mutex> guard(inbox.lock);
    seen = inbox.reports.size() + inbox.answers.size();
  }
  // Ending the search gives the service an answer to deliver, which would show up in the inbox if
  // the listener were still attached.
  service.Stop();
  ASSERT_TRUE(service.WaitUntilIdle(60s));
  std::lock_guard<std::mutex> guard(inbox.lock);
  EXPECT_EQ(inbox.reports.size() + inbox.answers.size(), seen);
  EXPECT_TRUE(inbox.answers.empty());
}

}  // namespace
}  // namespace korvel
