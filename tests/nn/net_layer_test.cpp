// The derived weight layouts of a layer and the sharing between the two nets of a phase pair.
#include <gtest/gtest.h>

#include "nn/nn_test_support.h"

namespace korvel {
namespace {

TEST(NetLayer, FinalizeBuildsBiasesAndInterleavedPairs) {
  NetSet set;
  nntest::MakeUnsharedRandomSet(set, 1, nntest::kBuiltinSizes, false);
  const NetLayer& layer = set[0].layers[1];  // 192 inputs, 32 outputs
  ASSERT_NE(layer.pairWeights, nullptr);
  for (std::uint32_t j = 0; j < layer.outputs; ++j) {
    EXPECT_EQ(layer.bias32[j], layer.Biases()[j] * 256);
    for (std::uint32_t p = 0; p < layer.inputs / 2; p += 7) {
      EXPECT_EQ(layer.pairWeights[(p * 32 + j) * 2], LayerWeight(layer, j, 2 * p));
      EXPECT_EQ(layer.pairWeights[(p * 32 + j) * 2 + 1], LayerWeight(layer, j, 2 * p + 1));
    }
  }
  // Only hidden layers between the first and the output with 16 or 32 outputs get pairs.
  EXPECT_EQ(set[0].layers[0].pairWeights, nullptr);
  EXPECT_NE(set[0].layers[2].pairWeights, nullptr);  // the narrow layer after it too
  EXPECT_EQ(set[0].layers[3].pairWeights, nullptr);
}

TEST(NetLayer, EightBitWeightsRoundHalvesAwayFromZeroAndClip) {
  NetSet set;
  nntest::MakeUnsharedRandomSet(set, 2, nntest::kBuiltinSizes, false);
  NetLayer& layer = set[1].layers[1];  // 512 inputs, 16 outputs
  const std::pair<std::int16_t, std::int8_t> cases[] = {
      {8, 1},      {7, 0},      {-8, -1},      {-7, 0},       {24, 2},        {-24, -2},
      {2032, 127}, {2040, 127}, {-2048, -128}, {-2056, -128}, {-32768, -128}, {32767, 127}};
  for (int k = 0; k < 12; ++k) layer.Weights()[5 * layer.inputs + 4 * k + 1] = cases[k].first;  // output 5
  ASSERT_TRUE(MakeInt8Weights(layer));
  for (int k = 0; k < 12; ++k) {
    const int i = 4 * k + 1;
    EXPECT_EQ(layer.int8Weights[(i % 4) + 4 * (5 + (i / 4) * 16)], cases[k].second) << cases[k].first;
  }
  EXPECT_FALSE(MakeInt8Weights(set[1].layers[0]));  // the first layer
  EXPECT_FALSE(MakeInt8Weights(set[1].layers[3]));  // the output layer
  FinalizeLayer(layer);
  EXPECT_EQ(layer.int8Weights, nullptr);  // finalizing drops the derived bytes
}

TEST(NetLayer, HalfSymmetryNeedsEverySharedRow) {
  NetSet set;
  nntest::LoadFromBytes(set, nntest::RandomNetsFile(4, nntest::kBuiltinSizes, 1), false);
  EXPECT_FALSE(CheckHalfSymmetry(set[0].layers[0]));  // 121 inputs
  NetLayer& first = set[1].layers[0];
  EXPECT_TRUE(CheckHalfSymmetry(first));  // rebuilt from one set: always symmetric
  EXPECT_EQ(first.sharedHalfRows, 120);
  NetLayer& other = set[3].layers[0];
  other.Weights()[(120 + 37) * other.outputs + other.outputs / 2 + 9] ^= 1;
  FinalizeLayer(other);
  EXPECT_FALSE(CheckHalfSymmetry(other));
  EXPECT_EQ(other.sharedHalfRows, 0);
  // Biases are not compared.
  NetLayer& biased = set[5].layers[0];
  biased.Biases()[biased.outputs - 1] += 3;
  FinalizeLayer(biased);
  EXPECT_TRUE(CheckHalfSymmetry(biased));
}

TEST(NetLayer, SwappedPairWeightsAreSharedOnlyWhenEverythingMatches) {
  NetSet set;
  nntest::LoadFromBytes(set, nntest::RandomNetsFile(6, nntest::kBuiltinSizes, 1), false);
  NetLayer& black = set[1].layers[1];
  NetLayer& white = set[2].layers[1];
  white.Biases()[3] += 1;
  FinalizeLayer(white);
  EXPECT_FALSE(ShareSwappedPairWeights(white, black));
  EXPECT_FALSE(white.pairWeightsSwapped);
  EXPECT_NE(white.pairWeights, black.pairWeights);
  white.Biases()[3] -= 1;
  FinalizeLayer(white);
  EXPECT_TRUE(ShareSwappedPairWeights(white, black));
  EXPECT_EQ(white.pairWeights, black.pairWeights);
  EXPECT_TRUE(white.pairWeightsSwapped);
  EXPECT_FALSE(white.ownsPairWeights);
  // A layer whose weights are borrowed cannot lend them on.
  EXPECT_FALSE(ShareSwappedPairWeights(black, white));
  // Finalizing again gives the layer its own weights back.
  FinalizeLayer(white);
  EXPECT_NE(white.pairWeights, black.pairWeights);
  EXPECT_FALSE(white.pairWeightsSwapped);
}

TEST(NetLayer, PreparingNetsFromAFileSharesTwelveSetsAndEightByteLayers) {
  NetSet set;
  nntest::LoadFromBytes(set, nntest::RandomNetsFile(10, nntest::kBuiltinSizes, 1));
  EXPECT_EQ(set.sharedCount, 12);
  EXPECT_EQ(set.int8Count, 8);
  EXPECT_TRUE(set.use8BitWeights);
  nntest::LoadFromBytes(set, nntest::RandomNetsFile(10, nntest::kBuiltinSizes, 2));  // bit 0 clear
  EXPECT_EQ(set.sharedCount, 12);
  EXPECT_EQ(set.int8Count, 0);
  EXPECT_FALSE(set.use8BitWeights);
  for (int n = 1; n < 9; ++n) EXPECT_EQ(set[n].layers[1].int8Weights, nullptr);
  // Unrelated nets share nothing.
  nntest::MakeUnsharedRandomSet(set, 11, nntest::kBuiltinSizes, true);
  EXPECT_EQ(set.sharedCount, 0);
  EXPECT_EQ(set.int8Count, 8);
}

}  // namespace
}  // namespace korvel
