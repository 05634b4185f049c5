#include <gtest/gtest.h>

#include <memory>

#include "board/fen.h"
#include "board/movegen.h"
#include "search/history.h"

namespace korvel {
namespace {

std::unique_ptr<HistoryTables> EmptyTables() {
  auto tables = std::make_unique<HistoryTables>();
  ClearHistory(*tables);
  return tables;
}

TEST(History, GravityKeepsEntriesWithinTheirBound) {
  std::int16_t entry = 0;
  for (int i = 0; i < 10000; ++i) AddWithGravity(entry, 1568);
  EXPECT_LE(entry, 16384);
  EXPECT_GT(entry, 16000);
  for (int i = 0; i < 10000; ++i) AddWithGravity(entry, -1567);
  EXPECT_GE(entry, -16384);
  EXPECT_LT(entry, -16000);
  std::int16_t half = 8192;
  AddWithGravity(half, 16);  // 8192 + 16 - 16 * 8192 / 16384
  EXPECT_EQ(half, 8200);
}

TEST(History, IndexSeparatesPieceKindsAndSecondJumps) {
  Board board{};
  ASSERT_TRUE(ReadFen("W:WK14,18:B10,K23.", board));
  MoveList list;
  GenerateMoves(board, list);
  ASSERT_GT(list.count, 0);
  for (int i = 0; i < list.count; ++i) {
    const int index = HistoryIndex(board, list.moves[i]);
    EXPECT_GE(index, 0);
    EXPECT_LT(index, kHistorySize);
    EXPECT_EQ(index / 16, MoveFrom(list.moves[i]));
    const bool king = board.kings & (1u << MoveFrom(list.moves[i]));
    EXPECT_EQ(index % 4, 1 + (king ? 2 : 0));  // White man 1, White king 3
  }
}

TEST(History, RewardsDependOnDepthAndContext) {
  Board board{};
  SetStartPosition(board);
  MoveList list;
  GenerateMoves(board, list);
  // One move per piece (the start position's moves of one man share an index): 9-14, 10-15, 11-16.
  const Move tried[3] = {list.moves[0], list.moves[2], list.moves[4]};
  const Move best = tried[2];
  const int bestIndex = HistoryIndex(board, best);
  const int otherIndex = HistoryIndex(board, tried[0]);
  Move killer = kNoMove;

  auto tables = EmptyTables();
  RewardMove(*tables, killer, best, 2, tried, 3, 0, 0, board);
  EXPECT_EQ(killer, best);
  EXPECT_EQ(tables->h0[bestIndex], 16);
  EXPECT_EQ(tables->h0[otherIndex], 0);  // no malus at depth 2
  EXPECT_EQ(tables->h1[0][bestIndex], 0);  // prev 0: only H0 learns

  tables = EmptyTables();
  RewardMove(*tables, killer, best, 3, tried, 3, 7, 0, board);
  EXPECT_EQ(tables->h0[bestIndex], 48);
  EXPECT_EQ(tables->h1[7][bestIndex], 48);
  EXPECT_EQ(tables->h2[0][bestIndex], 0);  // prev2 0: no H2
  EXPECT_EQ(tables->h0[otherIndex], 1 - 48);

  tables = EmptyTables();
  RewardMove(*tables, killer, best, 1, tried, 3, 7, 9, board);
  EXPECT_EQ(killer, best);
  EXPECT_EQ(tables->h0[bestIndex], 0);  // below depth 2 only the killer changes
}

TEST(History, OrderingIsStableAndKeepsThePlacedMove) {
  Board board{};
  SetStartPosition(board);
  MoveList list;
  GenerateMoves(board, list);
  MoveList original = list;
  auto tables = EmptyTables();
  OrderRemainingMoves(list, 0, board, 0, 0, *tables);
  for (int i = 0; i < list.count; ++i) EXPECT_EQ(list.moves[i], original.moves[i]);  // ties keep order

  // The man on 11 (both its moves share one index) rises above the others, its two moves in
  // generation order; a placed first move stays in front.
  tables->h0[HistoryIndex(board, original.moves[5])] = 100;
  std::swap(list.moves[0], list.moves[6]);
  OrderRemainingMoves(list, 1, board, 0, 0, *tables);
  EXPECT_EQ(list.moves[0], original.moves[6]);
  EXPECT_EQ(list.moves[1], original.moves[4]);
  EXPECT_EQ(list.moves[2], original.moves[5]);
  EXPECT_EQ(list.moves[3], original.moves[1]);

  // Captures: more jumps first, the placed move kept even with fewer jumps.
  Board captures{};
  ASSERT_TRUE(ReadFen("B:W6,7,15,16:BK2.", captures));
  MoveList capturesList;
  GenerateMoves(captures, capturesList);
  ASSERT_GT(capturesList.count, 1);
  int fewest = 0;
  for (int i = 1; i < capturesList.count; ++i)
    if (MoveJumps(capturesList.moves[i]) < MoveJumps(capturesList.moves[fewest])) fewest = i;
  std::swap(capturesList.moves[0], capturesList.moves[fewest]);
  const Move placed = capturesList.moves[0];
  OrderRemainingMoves(capturesList, 1, captures, 0, 0, *tables);
  EXPECT_EQ(capturesList.moves[0], placed);
  for (int i = 2; i < capturesList.count; ++i)
    EXPECT_GE(MoveJumps(capturesList.moves[i - 1]), MoveJumps(capturesList.moves[i]));
}

}  // namespace
}  // namespace korvel
