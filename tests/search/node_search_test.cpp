#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "board/apply_move.h"
#include "board/fen.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "endgame/builtin_db.h"
#include "endgame/dtw_files.h"
#include "endgame/dtw_tables.h"
#include "game_records/game_record.h"
#include "search/engine.h"
#include "search/node_search.h"
#include "search/root_search.h"
#include "search/search_clock.h"
#include "search/search_context.h"
#include "search/started_engine.h"
#include "support/dtw_test_files.h"

namespace korvel {
namespace {

using testing::StartedEngine;

constexpr const char* kStartFen = "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.";

// A game from `fen` searched at fixed limits on the calling thread, the histories forgotten
// before every search.
struct TestGame {
  SearchRequest request;
  SearchContext context;

  TestGame(const char* fen, int depth, float seconds = kNoTimeLimit, int threads = 1) {
    StartedEngine();
    EXPECT_TRUE(ReadFen(fen, request.start)) << fen;
    request.limits.depth = depth;
    request.limits.seconds = seconds;
    request.limits.threads = threads;
    engine.stopSearch.store(false);
  }
  const Board& Position() {
    std::string error;
    EXPECT_TRUE(MakeSearchContext(request, engine.settings, context, error)) << error;
    return context.root;
  }
  RootResult Search() {
    Position();
    ForgetHistories(engine);
    EnsureHelperStates(engine, context.threads - 1);
    return SearchRoot(context, *engine.mainState);
  }
  void Play(Move move) { request.moves.push_back(move); }
};

// Searches `fen` as a fresh game at the given limits on the calling thread.
RootResult Search(const char* fen, int depth, float seconds = kNoTimeLimit, int threads = 1) {
  return TestGame(fen, depth, seconds, threads).Search();
}

bool IsLegal(const char* fen, Move move) {
  Board board{};
  ReadFen(fen, board);
  MoveList list;
  GenerateMoves(board, list);
  for (int i = 0; i < list.count; ++i)
    if (list.moves[i] == move) return true;
  return false;
}

TEST(IsRepetition, ComparesOnlyEarlierPositionsWithTheSameSideToMove) {
  const std::uint64_t keys[] = {7, 1, 2, 3, 7, 5, 6};
  EXPECT_TRUE(IsRepetition(7, keys, 0, 6));    // keys[0] and keys[4], parity of 6
  EXPECT_FALSE(IsRepetition(7, keys, 1, 6));   // keys[4] is within the last two
  EXPECT_FALSE(IsRepetition(7, keys, 0, 5));   // odd indices only, none holds 7
  EXPECT_TRUE(IsRepetition(3, keys, -4, 7));   // a negative start counts from 0
  EXPECT_FALSE(IsRepetition(5, keys, 0, 7));   // keys[5] is too recent
}

TEST(Search, NoMoveMeansNoResult) {
  const RootResult result = Search("B:WK1,K2:B.", 6);
  EXPECT_EQ(result.move, kNoMove);
  EXPECT_EQ(result.score, 0);
}

// Material balance for the side to move after a full-width search of `depth` plies: an oracle
// that knows nothing of nets or pruning.
int MaterialMinimax(const Board& board, int depth) {
  MoveList list;
  GenerateMoves(board, list);
  const int side = board.sideToMove;
  if (list.count == 0) return -100;
  if (depth == 0) return board.pieceCount[side] - board.pieceCount[side ^ 1];
  int best = -1000;
  for (int i = 0; i < list.count; ++i) {
    Board child = board;
    ApplyMove(child, list.moves[i]);
    best = std::max(best, -MaterialMinimax(child, depth - 1));
  }
  return best;
}

TEST(Search, FindsTheShotThatWinsMaterial) {
  // From a game's middle: 14-18 gives a man and wins material back with interest within five
  // plies; the oracle singles it out among the quiet moves, and the search must find it.
  const char* fen = "B:W17,19,21,22,24,25,26,27,28,29,30,32:B2,3,4,5,6,7,8,10,11,12,13,14.";
  Board board{};
  ASSERT_TRUE(ReadFen(fen, board));
  MoveList list;
  GenerateMoves(board, list);
  int winning = 0;
  Move shot = kNoMove;
  for (int i = 0; i < list.count; ++i) {
    Board child = board;
    ApplyMove(child, list.moves[i]);
    if (-MaterialMinimax(child, 5) > 0) {
      ++winning;
      shot = list.moves[i];
    }
  }
  ASSERT_EQ(winning, 1);
  EXPECT_EQ(MoveText(shot), "14-18");
  const RootResult result = Search(fen, 6);
  EXPECT_EQ(result.move, shot) << MoveText(result.move);
  EXPECT_GT(result.score, 0);
}

TEST(Search, TakesTheLastPieceAtOnce) {
  const char* fen = "B:W14:B9,1.";
  const RootResult result = Search(fen, 4);
  EXPECT_EQ(MoveText(result.move), "9x18");
  EXPECT_GT(result.score, 1800);
}

TEST(Search, SingleLegalMoveStopsAtDepthTwo) {
  const char* fen = "B:W14,30:B1,9.";  // only 9x18
  const RootResult result = Search(fen, 20);
  EXPECT_EQ(MoveText(result.move), "9x18");
  EXPECT_EQ(engine.mainState->result.depth, 2);
}

// Under a time limit the forced move takes its time all the same, searching the position it leads
// to (for the table the next move reads); the move is the same.
TEST(Search, SingleLegalMoveUnderATimeLimitIsSearchedDeeper) {
  // After 11-15 22-18 Black must take back; the game is open, no database decides it.
  const char* fen = "B:W18,21,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,12,15.";
  const RootResult result = Search(fen, 64, 0.3f);
  EXPECT_EQ(MoveText(result.move), "15x22");
  EXPECT_GT(engine.mainState->result.depth, 2);
}

TEST(Search, StoppedBeforeAnyRootMoveReturnsTheFirstMoveAndZero) {
  Engine& e = StartedEngine();
  TestGame game(kStartFen, 30);
  const Board board = game.Position();
  e.stopSearch.store(true);  // already stopped: the first node check returns at once
  e.mainState->checkInterval = 0;
  const RootResult result = SearchRoot(game.context, *e.mainState);
  e.mainState->checkInterval = kUntimedCheckInterval;
  e.stopSearch.store(false);
  MoveList list;
  GenerateMoves(board, list);
  EXPECT_EQ(result.move, list.moves[0]);
  EXPECT_EQ(result.score, 0);
}

TEST(Search, ThreadsReturnLegalMovesWithinTheTimeRules) {
  const char* fen = "B:W18,20,21,22,23,24,25,27,29,30,31,32:B1,2,4,5,6,7,8,9,11,12,14,16.";
  for (int threads : {2, 4}) {
    const auto start = std::chrono::steady_clock::now();
    const RootResult result = Search(fen, 64, 0.3f, threads);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(IsLegal(fen, result.move)) << threads;
    // At most the longest move the time rules allow, plus a generous margin for a loaded machine.
    EXPECT_LT(seconds, kLongestMove * 0.3 + 5.0) << threads;
  }
  SetThreads(engine.settings, 1);
}

// Distance-to-win tables of up to four pieces, generated once for these tests: they give the
// defence that holds out longest.
const DtwTables& FourPieceDistances() {
  static DtwTables tables;
  static const bool loaded = [] {
    const std::string folder = testing::FourPieceDtwFolder().string();
    for (int file = 0; file < kDtwFileCount; ++file)
      if (DtwFilePieces(file) <= 4 && !tables.LoadFile(folder, file)) return false;
    return true;
  }();
  EXPECT_TRUE(loaded);
  return tables;
}

// The loser's best defence: the move after which the winner needs the most plies (every reply
// of a lost position leads to a position the winner wins; odd bytes are wins of the side to move).
Move LongestDefence(const Board& board, const MoveList& list) {
  const DtwTables& distances = FourPieceDistances();
  Move best = list.moves[0];
  int longest = -1;
  for (int i = 0; i < list.count; ++i) {
    Board next = board;
    ApplyMove(next, list.moves[i]);
    const int byte = next.pieceCount[next.sideToMove ^ 1] == 0 ? 0 : distances.Byte(next);
    if (byte != kDtwDraw && byte != kDtwNoValue && byte > longest) {
      longest = byte;
      best = list.moves[i];
    }
  }
  return best;
}

// Plays won database positions out: the winner moves by search with the game's history (as the
// window keeps it), the loser with the distance-to-win tables' longest defence. The winner must
// take every piece (or leave no move) and never let the result slip.
TEST(Search, PlaysOutDatabaseWinsAgainstTheLongestDefence) {
  const char* wins[] = {"B:WK28:BK1,K3.", "W:W21:BK1,K19.", "B:WK32:BK22,14.", "W:WK1,K30:BK19."};
  for (const char* fen : wins) {
    TestGame game(fen, 10);
    Board board = game.Position();
    const int value = ProbeBuiltinDb(board);
    ASSERT_TRUE(value == kDbBlackWins || value == kDbWhiteWins) << fen << " is not a database win";
    const int winner = value == kDbBlackWins ? kBlack : kWhite;
    bool won = false;
    for (int ply = 0; ply < 200 && !won; ++ply) {
      MoveList list;
      GenerateMoves(board, list);
      if (list.count == 0) {
        won = board.sideToMove != winner;
        break;
      }
      const Move move = board.sideToMove == winner ? game.Search().move : LongestDefence(board, list);
      ASSERT_NE(move, kNoMove);
      game.Play(move);
      ApplyMove(board, move);
      if (board.pieceCount[winner ^ 1] == 0) won = true;
      const int now = ProbeBuiltinDb(board);
      if (now != kDbUnknown) {
        ASSERT_EQ(now, value) << WriteFen(board);
      }
    }
    EXPECT_TRUE(won) << fen;
  }
}

}  // namespace
}  // namespace korvel
