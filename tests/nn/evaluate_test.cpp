// The evaluation entry: net choice by phase, the score scale, the all-kings evaluation, the
// per-thread cache, the statistics, and the order of the database, net and all-kings steps.
#include "nn/evaluate.h"

#include <gtest/gtest.h>

#include "board/fen.h"
#include "endgame/endgame_db.h"
#include "nn/all_kings_eval.h"
#include "nn/eval_stats.h"
#include "nn/net_choice.h"
#include "nn/nn_test_support.h"
#include "nn/score_conversion.h"
#include "support/board_fixtures.h"

namespace korvel {
namespace {

using testing::FromFen;

TEST(ScoreScale, CompressesAboveFourHundredAndCapsAtEightHundred) {
  const std::pair<int, int> cases[] = {{0, 0},         {2, 0},      {-2, 0},      {300, 100},    {1200, 400},
                                       {1203, 400},    {1205, 400}, {1224, 401},  {-3600, -500}, {32767, 800},
                                       {-32767, -800}, {9600, 750}, {-1226, -401}};
  for (const auto& [raw, score] : cases) EXPECT_EQ(CompressNetScore(raw), score) << raw;
}

TEST(ScoreScale, BonusRewardsATwoPieceLead) {
  struct Case {
    int white, black, bonus;
  };
  const Case cases[] = {{8, 5, 50},   {3, 1, 150}, {6, 5, 0},   {5, 8, -50},
                        {1, 3, -150}, {2, 1, 0},   {12, 12, 0}, {4, 2, 50}};
  for (const Case& c : cases)
    EXPECT_EQ(MaterialBonus(c.white, c.black), c.bonus) << c.white << " v " << c.black;
  EXPECT_EQ(NetScoreForWhite(600, 3, 1), 150 - 200);
}

TEST(NetChoice, FollowsThePhaseAndTheSideToMove) {
  struct Case {
    const char* fen;
    int index;
    Phase phase;
  };
  const Case cases[] = {
      {"B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.", 1, kPhaseEarly},
      {"W:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12.", 2, kPhaseEarly},
      {"B:W21,22,23,24,25,26,27,28:B1,2,3,4,5,6,7,8.", 3, kPhaseEarlyMid},
      {"W:W21,22,23,24,25:B1,2,3,4.", 4, kPhaseEarlyMid},
      {"B:W21,22,23,24,K25:B1,2,3,4.", 5, kPhaseMid},
      {"W:W21,22,23,24,K25:B1,2,3,4.", 6, kPhaseMid},
      {"B:W21,22,K25:B1,2,3,4.", 7, kPhaseEnd},  // 7 pieces with a king: End, not Mid
      {"W:W21,22,23,24:B1,2,3,4.", 8, kPhaseEnd},
      {"W:W21,22,23:B1,2,3.", 0, kPhaseLateEnd},
      {"B:W21:B1.", 0, kPhaseLateEnd},
      {"W:WK21,K22,K23,K24,K25:BK1,K2,K3,K4.", 6, kPhaseAllKings},
  };
  for (const Case& c : cases) {
    const Board board = FromFen(c.fen);
    EXPECT_EQ(NetIndexFor(board), c.index) << c.fen;
    EXPECT_EQ(PhaseOf(board), c.phase) << c.fen;
  }
}

TEST(AllKings, WeighsKingsRimCentreAndTheDefendersCorner) {
  struct Case {
    const char* fen;
    int white;
  };
  const Case cases[] = {
      // 2 v 1: 75 + 25 - 10 (king on the rim) + 180 (few pieces) + 60 (all kings) - 12 (corner)
      {"W:WK1,K2:BK32.", 318},
      // The mirror image from Black's side.
      {"B:WK1:BK31,K32.", -318},
      // 3 v 3 with centre kings: 4 x (2 - 0) from the centre, -10 x (0 - 1) from the rim.
      {"W:WK14,K15,K1:BK2,K5,K28.", 4 * 2 + 10 * 1},
      // 5 v 2: kings on 12, 13 and 30, 31 on the rim, on 10 and 11 in the centre.
      {"W:WK9,K10,K11,K12,K13:BK30,K31.",
       75 * 3 + 25 * 3 - 10 * (2 - 2) + 4 * (2 - 0) + (240 - 140) * 3 + 60 + 50},
  };
  for (const Case& c : cases) EXPECT_EQ(AllKingsEval(FromFen(c.fen)), c.white) << c.fen;
}

class EvaluateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(nntest::LoadFromBytes(nets_, nntest::BootstrapNetsFile()), 9);  // known, designed scores
    ASSERT_TRUE(AllocateEvalThreadData(data_, nets_, nullptr, LargestFirstLayerSize(nets_), 2));
    LinkNetStackEntry(root_, data_, 0, board_, nullptr);
  }
  int EvaluateRoot(const Board& board, int ply = 0) {
    board_ = board;
    ResetRootNetFields(root_);
    return Evaluate(board_, ply, data_, root_, 8);
  }
  NetSet nets_;
  EvalThreadData data_;
  Board board_{};
  NetStackEntry root_;
};

TEST_F(EvaluateFixture, ASideWithoutPiecesHasLost) {
  EXPECT_EQ(EvaluateRoot(FromFen("W:W:B1,K2."), 5), -1996);
  EXPECT_EQ(EvaluateRoot(FromFen("B:W5,6:B."), 5), -1996);
  EXPECT_EQ(EvaluateRoot(FromFen("B:W5,6:B."), 0), -2001);
}

TEST_F(EvaluateFixture, OnlyKingsUseTheHandWrittenEvaluationAndNoCache) {
  const Board board = FromFen("B:WK9,K10,K11,K12,K13:BK30,K31.");
  EXPECT_EQ(EvaluateRoot(board), -AllKingsEval(board));
  EXPECT_FALSE(root_.accumulatorValid);
  for (int i = 0; i < kEvalCacheEntries; ++i) ASSERT_EQ(data_.cache[i].key, kEmptyEvalKey);
}

TEST_F(EvaluateFixture, NetScoresAreCachedPerPositionAndSideToMove) {
  const Board black = FromFen("B:W21,22,23,24,25,26,27,28,29,30,31:B1,2,3,4,5,6,7,8,9,10,11,12.");
  const int score = EvaluateRoot(black);
  EXPECT_EQ(score, 100);  // a man up for Black, who is to move: 300 raw
  EXPECT_EQ(root_.netIndex, 1);
  EXPECT_TRUE(root_.accumulatorValid);
  EvalCacheEntry& slot = data_.cache[black.hashKey & (kEvalCacheEntries - 1)];
  EXPECT_EQ(slot.key, black.hashKey);
  EXPECT_EQ(slot.rawScore, 300);
  // A hit answers from the cache alone, before any accumulator work.
  slot.rawScore = 1224;
  root_.accumulatorValid = false;
  EXPECT_EQ(EvaluateRoot(black), 401);
  EXPECT_FALSE(root_.accumulatorValid);
  // The other side to move: the W net, the same accumulator owner, its own cache entry.
  Board white = black;
  white.sideToMove = kWhite;
  RecomputeDerived(white);
  EXPECT_EQ(EvaluateRoot(white), -100);
  EXPECT_EQ(root_.netIndex, 2);
  EXPECT_EQ(nets_[2].accumulatorOwner, nets_[1].accumulatorOwner);
  EXPECT_EQ(data_.cache[white.hashKey & (kEvalCacheEntries - 1)].key, white.hashKey);
  // The bonus of a two-piece lead comes on top of the net.
  // Raw: Black's man at home 300, White's three men two rows up 3 x 316; White leads 3 to 1.
  EXPECT_EQ(EvaluateRoot(FromFen("W:W21,22,23:B1.")), 150 - (300 - 3 * 316) / 3);
}

TEST_F(EvaluateFixture, ColourFlippedPositionsScoreAlike) {
  const char* pairs[][2] = {
      {"B:W21,22,23,24,26:B1,2,3,9,K5.", "W:WK28,24,30,31,32:B7,9,10,11,12."},
      {"W:W18,29:B5,14,K32.", "B:WK1,19,28:B4,15."},
  };
  for (const auto& pair : pairs)
    EXPECT_EQ(EvaluateRoot(FromFen(pair[0])), EvaluateRoot(FromFen(pair[1]))) << pair[0];
}

TEST_F(EvaluateFixture, StatisticsCountOnlyWhenEnabled) {
  ClearEvalStats();
  evalStats.rootPhase = kPhaseEarly;
  EvaluateRoot(FromFen("B:W21,22,23,24,25,26,27,28,29,30,31:B1,2,3,4,5,6,7,8,9,10,11,12."));
  EXPECT_EQ(evalStats.evaluations.load(), 0u);
  evalStats.enabled = true;
  EvaluateRoot(FromFen("B:W21,22,23,24,25,26,27,28,29,30,31:B1,2,3,4,5,6,7,8,9,10,11,12."));
  EvaluateRoot(FromFen("W:W21,22,23:B1,2,3."));
  EvaluateRoot(FromFen("W:WK21,K22:BK1."));
  EvaluateRoot(FromFen("W:W:B1."));  // lost before step 2: not counted
  evalStats.enabled = false;
  EXPECT_EQ(evalStats.evaluations.load(), 3u);
  EXPECT_EQ(evalStats.phaseCount[kPhaseEarly][kPhaseEarly].load(), 1u);
  EXPECT_EQ(evalStats.phaseCount[kPhaseEarly][kPhaseLateEnd].load(), 1u);
  EXPECT_EQ(evalStats.phaseCount[kPhaseEarly][kPhaseAllKings].load(), 1u);
  EXPECT_EQ(evalStats.allKings.load(), 1u);
  // At a root the net is chosen only after the count, so the search's children are what count.
  EXPECT_EQ(evalStats.netEvaluations[kPhaseEarly].load(), 0u);
  Board child = FromFen("W:W21,22,23:B1,2,3.");
  NetStackEntry entry;
  LinkNetStackEntry(entry, data_, 1, child, &root_);
  entry.netIndex = NetIndexFor(child);
  evalStats.enabled = true;
  Evaluate(child, 1, data_, entry, 8);
  evalStats.enabled = false;
  EXPECT_EQ(evalStats.netPieces[0][6].load(), 1u);
  EXPECT_EQ(evalStats.netEvaluations[kPhaseEarly].load(), 1u);
  ClearEvalStats();
}

TEST_F(EvaluateFixture, TheDatabaseAnswersBeforeTheNets) {
  EndgameDb db;
  EngineSettings settings;
  SetDbPath(settings, "/nonexistent/db_dtw");
  OpenDefaultEndgameDb(db, settings);  // no distance-to-win files: the built-in database
  ASSERT_TRUE(db.loaded);
  data_.database = &db;
  // White to move with two kings against one: a database win for White.
  const Board board = FromFen("W:WK14,K15:BK32.");
  const DbProbe probe = ProbeEndgameDb(db, board, false, 0);
  ASSERT_EQ(probe.result, DbResult::WhiteWins);
  EXPECT_EQ(EvaluateRoot(board), probe.score);
  EXPECT_NE(probe.score, AllKingsEval(board));
  EXPECT_EQ(data_.databaseHits, 1u);
  // Outside the database's limits the net answers and no hit is counted.
  EvaluateRoot(FromFen("W:W21,22,23:B1,2,3."));
  EXPECT_EQ(data_.databaseHits, 1u);
  CloseEndgameDb(db);
}

}  // namespace
}  // namespace korvel
