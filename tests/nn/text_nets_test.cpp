// The text configuration and weights files of the nets.
#include <gtest/gtest.h>

#include <cstring>

#include "nn/builtin_nets.h"
#include "nn/nn_test_support.h"
#include "nn/text_config.h"
#include "nn/text_weights.h"
#include "support/process.h"

namespace korvel {
namespace {

// ParseTextConfig starts from default sizes and applies the pairs in text order, so a later pair
// wins. `hidden` writes all three second sizes: hidden 64 then hidden_mid 48 gives 64, 48, 64,
// while the reverse order gives 64 throughout.
TEST(TextConfig, ReadsPairsUntilTheFirstThatIsNotOne) {
  struct Case {
    const char* text;
    // Both arrays run noking, mid, end. Sizes come back as read, without a range check: -32 stays
    // negative, and a number too large for 64 bits becomes the largest one.
    std::int64_t half[3], second[3];
    bool int8;
  };
  const Case cases[] = {
      {"", {224, 224, 192}, {32, 32, 32}, false},
      {"hidden 64", {224, 224, 192}, {64, 64, 64}, false},
      {"hidden 64\nhidden_mid 48", {224, 224, 192}, {64, 48, 64}, false},
      {"hidden_mid 48 hidden 64", {224, 224, 192}, {64, 64, 64}, false},
      {"noking 256 mid 128\tend 64 hidden_noking 16 hidden_end 32 int8 1",
       {256, 128, 64},
       {16, 32, 32},
       true},
      {"int8 5 int8 0", {224, 224, 192}, {32, 32, 32}, false},
      {"colour 7 noking 96 NOKING 32 nokingx 16", {96, 224, 192}, {32, 32, 32}, false},  // exact keys only
      {"noking 128 mid x end 64", {128, 224, 192}, {32, 32, 32}, false},                 // stops at "mid x"
      {"noking -32 mid +48", {-32, 48, 192}, {32, 32, 32}, false},
      {"end 99999999999999999999999", {224, 224, 9223372036854775807}, {32, 32, 32}, false},
  };
  for (const Case& c : cases) {
    const TextNetConfig config = ParseTextConfig(c.text);
    for (int s = 0; s < 3; ++s) {
      EXPECT_EQ(config.halfSizes[s], c.half[s]) << c.text;
      EXPECT_EQ(config.secondSizes[s], c.second[s]) << c.text;
    }
    EXPECT_EQ(config.use8BitWeights, c.int8) << c.text;
  }
  // A word is at most 63 characters: a longer one leaves a remainder where the number should be.
  const TextNetConfig longWord = ParseTextConfig(std::string(64, 'a') + " 5 noking 16");
  // The 64th letter stands where the number should be, so parsing ends before noking 16 and the
  // default 224 remains.
  EXPECT_EQ(longWord.halfSizes[0], 224);
}

TEST(TextWeights, ScansNumbersAsTheTrainerWritesThem) {
  struct Case {
    const char* text;
    std::vector<float> numbers;
  };
  // Characters before a number are skipped, but after a number the rest of its word is dropped:
  // -x4 gives 4, while 3x4 gives only 3. The word Layer discards its line even when it is not the
  // first word.
  const Case cases[] = {
      {"[[0.5 -0.25]\n[1e-2 3]]\n", {0.5f, -0.25f, 0.01f, 3.0f}},
      {"Layer 1 [3x4]\n7 8\n", {7.0f, 8.0f}},  // the whole header line is skipped
      {"x Layer 9\n", {}},
      {"0.5,0.25 1\n", {0.5f, 1.0f}},  // joined by a comma: only the first
      {"-7 - 3 -x4\n", {-7.0f, 3.0f, 4.0f}},
      {".5 +2 1.5e+1 2E1\n", {5.0f, 2.0f, 15.0f, 20.0f}},
      {"3x4 5\r\n6\n", {3.0f, 5.0f, 6.0f}},
      {"1e999 -1e999 1e-999\n", {INFINITY, -INFINITY, 0.0f}},
  };
  for (const Case& c : cases) {
    const std::vector<float> numbers = ParseTextWeights(c.text, 100);
    EXPECT_EQ(numbers, c.numbers) << c.text;
  }
  // A line longer than 2047 characters continues as a new read, splitting a number at the limit.
  const std::string longLine = std::string(2045, ' ') + "1234 5\n";
  // The 2045 spaces and "12" fill the first read of 2047 characters, so "34" opens the next read
  // and counts as a separate number.
  EXPECT_EQ(ParseTextWeights(longLine, 100), (std::vector<float>{12.0f, 34.0f, 5.0f}));
  EXPECT_EQ(ParseTextWeights("1 2 3 4 5", 3).size(), 3u);
  // A zero byte ends what the line holds.
  EXPECT_EQ(ParseTextWeights(std::string("1 2\0 3\n4\n", 9), 100), (std::vector<float>{1.0f, 2.0f, 4.0f}));
}

TEST(TextWeights, ConvertsToFixedPointTruncatingAndClamping) {
  // The scale is 256 and fractions are cut towards zero: 0.01 gives 2.56, stored as 2, and -0.01
  // gives -2. The range is symmetric, so -128, which would be exactly -32768, is stored as -32767.
  const std::pair<float, int> cases[] = {{0.5f, 128},       {-0.25f, -64},          {0.01f, 2},
                                         {3.0f, 768},       {-0.01f, -2},           {200.0f, 32767},
                                         {-200.0f, -32767}, {127.99609375f, 32767}, {-128.0f, -32767},
                                         {INFINITY, 32767}, {-INFINITY, -32767}};
  for (const auto& [value, fixed] : cases) EXPECT_EQ(TextWeightToFixed(value), fixed) << value;
}

TEST(TextWeights, WrittenNetsReadBackToTheSameParameters) {
  NetSet set;
  nntest::LoadFromBytes(set, nntest::RandomNetsFile(15, {{64, 32, 16}, {16, 32, 16}}, 1), false);
  testing::TempFolder folder;
  for (int n = 0; n < set.Size(); ++n) {
    Net& net = set[n];
    // -32768 has no text form within the clamp; every other value round-trips.
    for (std::uint32_t k = 0; k < net.parameterCount + 31 * net.layerCount; ++k)
      if (net.parameters[k] == -32768) net.parameters[k] = -32767;
    const std::string path = (folder.path() / (net.name + "Weights.txt")).string();
    ASSERT_TRUE(WriteTextWeights(net, path));
    // The copy takes the same sizes and perspective flag before BuildLayout, so that both nets
    // place their parameters alike and the blocks can be compared byte for byte.
    Net copy(net.name, net.firstLayerSize, net.netIndex);
    copy.isPerspective = net.isPerspective;
    copy.secondLayerSize = net.secondLayerSize;
    copy.BuildLayout();
    copy.weightsPath = path;
    ASSERT_TRUE(LoadTextWeights(copy)) << net.name;
    // The comparison also covers 31 values per layer beyond the parameter count; the factor 2
    // turns 16-bit values into bytes.
    EXPECT_EQ(0, std::memcmp(copy.parameters, net.parameters, (net.parameterCount + 31 * net.layerCount) * 2))
        << net.name;
  }
}

TEST(TextWeights, NumbersFillEachLayerInputByInputThenItsBiases) {
  NetSet set;
  nntest::AddNet0(set);
  Net& net = set[0];
  testing::TempFolder folder;
  net.weightsPath = (folder.path() / "w.txt").string();
  // The 0 in this header must not count as a number, or every later value would land one place too
  // far.
  std::string text = "Layer 0\n";
  for (std::uint32_t k = 0; k < net.parameterCount; ++k) {
    char number[32];
    // Eight decimals write k / 256 exactly (1 / 256 is 0.00390625), so truncation gives back k.
    // The last k is 30688, below the clamp at 32767, which keeps every stored value distinct.
    std::snprintf(number, sizeof number, "%.8f%c", k / 256.0, k % 8 == 7 ? '\n' : ' ');
    text += number;
  }
  std::FILE* out = std::fopen(net.weightsPath.c_str(), "wb");
  std::fputs(text.c_str(), out);
  std::fclose(out);
  ASSERT_TRUE(LoadTextWeights(net));
  // Number k is stored as k; layer 0 keeps the text's order, the others are transposed.
  EXPECT_EQ(LayerWeight(net.layers[0], 0, 1), 192);
  EXPECT_EQ(LayerWeight(net.layers[0], 5, 0), 5);
  EXPECT_EQ(net.layers[0].Biases()[0], 121 * 192);
  const int layer1 = 122 * 192;
  EXPECT_EQ(LayerWeight(net.layers[1], 1, 0), layer1 + 1);
  // LayerWeight takes the output, then the input. The text lists all 32 outputs of input 0 before
  // input 1, so this weight is number 32 of the layer, while memory holds the 192 inputs of each
  // output together.
  EXPECT_EQ(LayerWeight(net.layers[1], 0, 1), layer1 + 32);
  EXPECT_EQ(net.layers[1].Weights()[1 * 192 + 0], layer1 + 1);
  EXPECT_EQ(net.layers[1].Biases()[31], layer1 + 193 * 32 - 1);
  EXPECT_EQ(net.layers[3].Biases()[0], static_cast<int>(net.parameterCount) - 1);
}

TEST(TextWeights, ShortFilesLoadNothingAndExtraNumbersAreIgnored) {
  NetSet set;
  nntest::AddNet0(set);
  Net& net = set[0];
  testing::TempFolder folder;
  net.weightsPath = (folder.path() / "w.txt").string();
  EXPECT_FALSE(LoadTextWeights(net));  // missing
  std::string text;
  // Stops one number short of the full count. The line breaks keep each line far below the
  // 2047-character limit, where a number could be split.
  for (std::uint32_t k = 0; k + 1 < net.parameterCount; ++k) text += k % 10 == 9 ? "0.5\n" : "0.5 ";
  std::FILE* out = std::fopen(net.weightsPath.c_str(), "wb");
  std::fputs(text.c_str(), out);
  std::fclose(out);
  EXPECT_FALSE(LoadTextWeights(net));  // one number short
  EXPECT_EQ(net.layers[3].Biases()[0], 0);
  out = std::fopen(net.weightsPath.c_str(), "wb");
  std::fputs((text + "\n0.25 -3 9 9 9\n").c_str(), out);
  std::fclose(out);
  EXPECT_TRUE(LoadTextWeights(net));
  EXPECT_EQ(net.layers[0].Weights()[0], 128);
  EXPECT_EQ(net.layers[3].Biases()[0], 64);  // the last parameter; the rest is ignored
  // Loading also fills the 32-bit biases, scaled by 256 to match the sums of inputs times
  // fixed-point weights: 0.5 becomes 128, then 32768, which no longer fits 16 bits.
  EXPECT_EQ(net.layers[1].bias32[0], 128 * 256);
}

}  // namespace
}  // namespace korvel
