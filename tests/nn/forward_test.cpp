// The forward pass: the AVX2 form, its scalar twin and an independent reference agree on every
// path of the first hidden layer, for random nets and both realistic and arbitrary accumulators.
#include "nn/forward.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "nn/aligned_memory.h"
#include "nn/nn_test_support.h"

namespace korvel {
namespace {

using nntest::NetSizes;

// Builds sets of nine nets and runs the same accumulator through each implementation, comparing
// the scores and then the activations that every computed layer left in its scratch buffer. The
// later tests fix single values by arithmetic: clipped biases for a zero input, the clamp at the
// output, and one score worked out by hand. Layers 1 and up read the accumulator of the net's
// owner, which can be a different net. Tests that edit weights or biases directly must call
// FinalizeLayer before the next pass, because the 32-bit biases and pair weights are derived
// copies of them.
struct ForwardCase {
  const char* name;
  NetSizes sizes;
  bool shared;  // read from a nets file (shared halves, borrowed pair weights) or all random
  bool use8Bit;
};

// The first three sizes are half widths, so 256 gives layer 1 an input of 512 values; the second
// three are the outputs of layer 1. Pair weights exist only for 16 or 32 outputs, so widths 48 and
// 64 push nets onto the generic form.
const ForwardCase kCases[] = {
    {"builtin sizes, 8-bit", {{256, 256, 128}, {16, 16, 16}}, true, true},
    {"builtin sizes, 16-bit pairs", {{256, 256, 128}, {16, 16, 16}}, true, false},
    {"text defaults, 32 outputs, 8-bit", {{224, 224, 192}, {32, 32, 32}}, true, true},
    {"text defaults, 32 outputs, pairs", {{224, 224, 192}, {32, 32, 32}}, true, false},
    {"generic layer 1 (narrow first layers, odd widths)", {{32, 48, 16}, {48, 64, 16}}, true, true},
    {"unshared random nets, 8-bit", {{256, 128, 128}, {16, 32, 16}}, false, true},
    {"unshared random nets, pairs", {{256, 128, 128}, {16, 32, 16}}, false, false},
};

// Bit 0 of the file's flags asks for 8-bit weights, so the 1 or 0 passed here selects the form of
// layer 1. The load result is not returned; callers check the set itself.
void BuildCase(NetSet& set, const ForwardCase& c, unsigned seed) {
  if (c.shared)
    nntest::LoadFromBytes(set, nntest::RandomNetsFile(seed, c.sizes, c.use8Bit ? 1 : 0));
  else
    nntest::MakeUnsharedRandomSet(set, seed, c.sizes, c.use8Bit);
}

TEST(ForwardPass, VectorScalarAndReferenceAgreeOnEveryPath) {
  // Each implementation gets its own scratch buffer, so that the layer comparison below sets one's
  // activations against the other's.
  AlignedArray<std::int16_t> scratchA(kScratchValues), scratchB(kScratchValues);
  // 512 values hold the widest first layer in the table, 2 * 256.
  AlignedArray<std::int16_t> accumulator(512);
  std::mt19937 random(7);
  // Indexed by the value of FirstHiddenForm, so a new form needs a larger array.
  int forms[3] = {0, 0, 0};
  int swapped = 0;
  for (const ForwardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    NetSet set;
    BuildCase(set, c, 11);
    ASSERT_EQ(LoadedNetCount(set), 9);
    for (int n = 0; n < set.Size(); ++n) {
      const Net& net = set[n];
      // The two nets of a phase pair can share one accumulator, so it is refreshed, and its width
      // taken, from the owner and not from the net under test.
      const Net& owner = set[net.accumulatorOwner];
      const FirstHiddenForm form = FirstHiddenFormOf(net);
      ++forms[static_cast<int>(form)];
      swapped += net.layers[1].pairWeightsSwapped;
      for (int trial = 0; trial < 60; ++trial) {
        // Even trials take accumulators from random positions. Odd trials alternate: 1, 5, 9 span
        // the whole 16-bit range to provoke clipping and saturation differences, while 3, 7, 11
        // stay within 3000 either way.
        if (trial % 2 == 0) {
          owner.RefreshAccumulator(nntest::RandomPosition(random), scratchA.data(), accumulator.data());
        } else {
          std::uniform_int_distribution<int> value(trial % 4 == 1 ? -32768 : -3000,
                                                   trial % 4 == 1 ? 32767 : 3000);
          for (std::uint32_t i = 0; i < owner.firstLayerSize; ++i)
            accumulator[i] = static_cast<std::int16_t>(value(random));
        }
        const int scalar = ForwardScalar(net, accumulator.data(), scratchA.data());
        // The reference must know whether layer 1 runs on 8-bit weights, because rounding to them
        // loses detail (a weight of 7 becomes 0) and so changes the correct score.
        const int expected =
            nntest::ReferenceForward(net, accumulator.data(), form == FirstHiddenForm::kInt8);
        ASSERT_EQ(scalar, expected) << "net " << n << " trial " << trial;
#ifndef KORVEL_PORTABLE
        const int vector = ForwardAvx2(net, accumulator.data(), scratchB.data());
        ASSERT_EQ(vector, scalar) << "net " << n << " trial " << trial;
        // Every layer's outputs, not only the score, match.
        const std::uint32_t end = net.layers[net.layerCount - 1].activationOffset + 1;
        // Layer 0 is skipped because its output is the accumulator, which both passes receive as
        // input.
        for (std::uint32_t d = 1; d < net.layerCount; ++d) {
          const NetLayer& layer = net.layers[d];
          ASSERT_EQ(0, std::memcmp(scratchA.data() + layer.activationOffset,
                                   scratchB.data() + layer.activationOffset,
                                   (layer.isOutput ? 1 : layer.outputs) * sizeof(std::int16_t)))
              << "net " << n << " layer " << d << " end " << end;
        }
#endif
      }
    }
  }
  // The cases reach every form of layer 1, including the W nets' borrowed pair weights.
  EXPECT_GT(forms[static_cast<int>(FirstHiddenForm::kInt8)], 0);
  // Without these counts, a change in how the form is chosen could leave a path unvisited while
  // all the comparisons above still passed.
  EXPECT_GT(forms[static_cast<int>(FirstHiddenForm::kPairs)], 0);
  EXPECT_GT(forms[static_cast<int>(FirstHiddenForm::kGeneric)], 0);
  EXPECT_GT(swapped, 0);
}

// With zero inputs the weights drop out, leaving (bias * 256) >> 8, which is the bias again, and
// then the clip at zero: a bias of 64 gives 64, one of -5 gives 0.
TEST(ForwardPass, ZeroAccumulatorGivesTheClippedBiasesOnEveryPath) {
  AlignedArray<std::int16_t> scratch(kScratchValues), zeros(512);
  for (const ForwardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    NetSet set;
    BuildCase(set, c, 5);
    for (int n = 0; n < set.Size(); ++n) {
      const NetLayer& layer = set[n].layers[1];
      // Path 0 is the scalar form and path 1 the AVX2 form; a portable build runs the scalar form
      // both times.
      for (int path = 0; path < 2; ++path) {
        // Filling with 0x5555 makes an output that was not written show up, instead of passing on
        // a value left by the previous path.
        std::memset(scratch.data(), 0x55, kScratchValues * sizeof(std::int16_t));
#ifndef KORVEL_PORTABLE
        path == 0 ? ForwardScalar(set[n], zeros.data(), scratch.data())
                  : ForwardAvx2(set[n], zeros.data(), scratch.data());
#else
        ForwardScalar(set[n], zeros.data(), scratch.data());
#endif
        for (std::uint32_t j = 0; j < layer.outputs; ++j)
          ASSERT_EQ(scratch[layer.activationOffset + j], std::max<std::int16_t>(0, layer.Biases()[j]))
              << "net " << n << " output " << j << " path " << path;
      }
    }
  }
}

TEST(ForwardPass, OutputIsClampedAtMinus32767AndNetsWithoutHiddenLayersGiveZero) {
  NetSet set;
  nntest::AddNet0(set);
  Net& net = set[0];
  NetLayer& output = net.layers[3];
  output.Biases()[0] = -32768;  // alone: (-32768 << 8) >> 8 = -32768, one below the clamp
  FinalizeLayer(output);
  AlignedArray<std::int16_t> scratch(kScratchValues), zeros(512);
  EXPECT_EQ(ForwardScalar(net, zeros.data(), scratch.data()), -32767);
#ifndef KORVEL_PORTABLE
  EXPECT_EQ(ForwardAvx2(net, zeros.data(), scratch.data()), -32767);
#endif
  // The upper end needs no clamp here: (32767 << 8) >> 8 is 32767 again.
  output.Biases()[0] = 32767;
  FinalizeLayer(output);
  EXPECT_EQ(net.Forward(zeros.data(), scratch.data()), 32767);

  // With only the first layer counted there is no output layer to run, so the score is defined as
  // 0.
  net.layerCount = 1;
  EXPECT_EQ(ForwardScalar(net, zeros.data(), scratch.data()), 0);
#ifndef KORVEL_PORTABLE
  EXPECT_EQ(ForwardAvx2(net, zeros.data(), scratch.data()), 0);
#endif
  net.layerCount = 4;
}

// A hand-computed net: layer 1 of net 0 on the pair path, one active accumulator pair.
TEST(ForwardPass, ComputesAHandCheckedScore) {
  NetSet set;
  nntest::AddNet0(set);
  Net& net = set[0];
  NetLayer& hidden1 = net.layers[1];
  // Weights are stored one row per output, so the index is output * inputs + input. Inputs 6 and 7
  // form one pair, which makes the pair path multiply and add both in a single step.
  hidden1.Weights()[0 * 192 + 6] = 512;       // 2.0 from input 6 to output 0
  hidden1.Weights()[0 * 192 + 7] = -128;      // -0.5 from input 7
  hidden1.Biases()[0] = 64;                   // 0.25
  net.layers[2].Weights()[3 * 32 + 0] = 384;  // 1.5 from hidden output 0 to output 3
  net.layers[3].Weights()[3] = -256;          // -1.0
  net.layers[3].Biases()[0] = 100;
  // The direct edits above reach the derived biases and pair weights only through FinalizeLayer;
  // layer 0 was not touched.
  for (int l = 1; l < 4; ++l) FinalizeLayer(net.layers[l]);
  ASSERT_EQ(FirstHiddenFormOf(net), FirstHiddenForm::kPairs);
  AlignedArray<std::int16_t> scratch(kScratchValues), accumulator(192);
  accumulator[6] = 300;   // 300 * 512 = 153600
  accumulator[7] = 1000;  // -128000
  accumulator[8] = -500;  // clipped to 0
  // hidden 0 = (64 * 256 + 153600 - 128000) >> 8 = 164; next = (164 * 384) >> 8 = 246;
  // output = (100 * 256 - 246 * 256) >> 8 = -146.
  EXPECT_EQ(ForwardScalar(net, accumulator.data(), scratch.data()), -146);
  EXPECT_EQ(net.Forward(accumulator.data(), scratch.data()), -146);
}

}  // namespace
}  // namespace korvel
