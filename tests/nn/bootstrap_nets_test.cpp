// The bootstrap nets, the start of training: the generator writes the same file every time, in the
// built-in form, and its nets compute the designed evaluation exactly on every fixed-point path.
// The built-in nets are trained ones, so these tests take the generator's file, not the program's.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/fen.h"
#include "nn/aligned_memory.h"
#include "nn/net_choice.h"
#include "nn/nn_test_support.h"
#include "nn/score_conversion.h"
#include "support/board_fixtures.h"
#include "support/process.h"

namespace korvel {
namespace {

const std::vector<std::uint8_t>& Bootstrap() { return nntest::BootstrapNetsFile(); }

// The designed evaluation, Black's view: men 4 x (75 + 2 x rows advanced), kings 4 x 120.
int DesignedScore(const Board& board) {
  int score = 0;
  for (int b = 0; b < 32; ++b) {
    const Bitboard bit = 1u << b;
    const int advanced = (board.pieces[kBlack] & bit) ? (b >> 2) : 7 - (b >> 2);
    const int value = 4 * ((board.kings & bit) ? 120 : 75 + 2 * advanced);
    if (board.pieces[kBlack] & bit) score += value;
    if (board.pieces[kWhite] & bit) score -= value;
  }
  return score;
}

int RawScore(const NetSet& set, const Board& board) {
  AlignedArray<std::int16_t> scratch(kScratchValues), accumulator(512);
  const Net& net = set[NetIndexFor(board)];
  set[net.accumulatorOwner].RefreshAccumulator(board, scratch.data(), accumulator.data());
  return net.Forward(accumulator.data(), scratch.data());
}

using testing::FromFen;

TEST(BootstrapNets, TheToolWritesTheSameFileEveryTime) {
  testing::TempFolder folder;
  const auto result = testing::RunIn(folder.path(), std::string(KORVEL_TOOL) + " bootstrap-nets out.knn");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output, "wrote 9 bootstrap nets to out.knn\n");
  const std::string written = testing::ReadWholeFile(folder.path() / "out.knn");
  EXPECT_EQ(written.size(), 278454u);
  EXPECT_TRUE(written == std::string(Bootstrap().begin(), Bootstrap().end()));

  const auto usage = testing::RunIn(folder.path(), std::string(KORVEL_TOOL) + " bootstrap-nets");
  EXPECT_EQ(usage.exitCode, 1);
  EXPECT_EQ(usage.output, "usage: korvel-tool bootstrap-nets <out.knn>\n");
  const auto unwritable =
      testing::RunIn(folder.path(), std::string(KORVEL_TOOL) + " bootstrap-nets no/such/x.knn");
  EXPECT_EQ(unwritable.exitCode, 1);
}

TEST(BootstrapNets, HaveTheBuiltinForm) {
  NetSet set;
  ASSERT_EQ(nntest::LoadFromBytes(set, Bootstrap()), 9);
  EXPECT_TRUE(set.use8BitWeights);
  EXPECT_EQ(set[0].layers[0].outputs, 192u);
  const std::uint32_t halves[9] = {0, 256, 256, 256, 256, 256, 256, 128, 128};
  for (int n = 1; n < 9; ++n) {
    EXPECT_EQ(set[n].firstLayerSize, 2 * halves[n]);
    const NetLayer& layer = set[n].layers[1];
    EXPECT_EQ(layer.outputs, 16u);
    for (std::uint32_t k = 0; k < layer.inputs * layer.outputs; ++k) {
      const int w = layer.Weights()[k];
      ASSERT_TRUE(w % 16 == 0 && w >= -2048 && w <= 2032) << "net " << n << " weight " << k << " = " << w;
    }
  }
}

TEST(BootstrapNets, ComputeTheDesignedScoreOnEveryPath) {
  NetSet eightBit, sixteenBit;
  auto bytes = Bootstrap();
  nntest::LoadFromBytes(eightBit, bytes);
  bytes[61402 + 32] = 0;  // the flags: 16-bit first hidden layers
  nntest::LoadFromBytes(sixteenBit, bytes);
  ASSERT_EQ(eightBit.int8Count, 8);
  ASSERT_EQ(sixteenBit.int8Count, 0);
  std::mt19937 random(3);
  Board start;
  SetStartPosition(start);
  int checked = 0;
  for (int game = 0; game < 40; ++game) {
    for (const nntest::GameStep& step :
         nntest::RandomGame(random, game % 2 ? nntest::RandomPosition(random) : start, 200)) {
      if (!HasMen(step.board)) continue;
      const int designed = DesignedScore(step.board);
      ASSERT_EQ(RawScore(eightBit, step.board), designed) << WriteFen(step.board);
      ASSERT_EQ(RawScore(sixteenBit, step.board), designed) << WriteFen(step.board);
      // The colour-flipped position is read by the other net of the pair: the negation.
      const Board flipped = nntest::FlipColours(step.board);
      ASSERT_EQ(RawScore(eightBit, flipped), -designed) << WriteFen(step.board);
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000);
}

TEST(BootstrapNets, ScoreMaterialSensibly) {
  NetSet set;
  nntest::LoadFromBytes(set, Bootstrap());
  auto whiteScore = [&](const char* fen) {
    const Board board = FromFen(fen);
    return NetScoreForWhite(RawScore(set, board), board.pieceCount[kWhite], board.pieceCount[kBlack]);
  };
  Board start;
  SetStartPosition(start);
  EXPECT_EQ(RawScore(set, start), 0);
  // A man up, in the opening and in a small ending: clearly better for the side ahead.
  EXPECT_GE(-whiteScore("B:W21,22,23,24,25,26,27,28,29,30,31:B1,2,3,4,5,6,7,8,9,10,11,12."), 95);
  EXPECT_GE(whiteScore("W:W21,22,23:B5,9."), 95);
  // A king is worth clearly more than a man on the same square.
  EXPECT_GE(-whiteScore("W:W29:BK13,9.") - -whiteScore("W:W29:B13,9."), 40);
  // An advanced man is worth a little more than one at home.
  const int home = -whiteScore("W:W29,30:B1,2,3.");
  const int advanced = -whiteScore("W:W29,30:B1,2,19.");
  EXPECT_GT(advanced, home);
  EXPECT_LE(advanced - home, 12);  // four rows: about 11 score units
}

}  // namespace
}  // namespace korvel
