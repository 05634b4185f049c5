#pragma once
// "NN/CheckersPerspective.txt": the sizes of text-loaded perspective nets, as pairs of a word
// (up to 63 characters) and a decimal integer separated by white space. Known keys: "noking",
// "mid", "end" (first-layer half sizes), "hidden" (all three second-layer sizes), "hidden_noking",
// "hidden_mid", "hidden_end", "int8". Unknown words are skipped with their number, later pairs
// override earlier ones, and reading stops at the first pair that is not a word and a number.
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace korvel {

struct TextNetConfig {
  std::int64_t halfSizes[3] = {224, 224, 192};
  std::int64_t secondSizes[3] = {32, 32, 32};
  bool use8BitWeights = false;
};

TextNetConfig ParseTextConfig(std::string_view text);
TextNetConfig ReadTextConfig(std::FILE* file);

// The sizes as the net builder takes them; false when one is outside 32-bit range.
bool ConfigSizes(const TextNetConfig& config, std::uint32_t halfSizes[3], std::uint32_t secondSizes[3]);

}  // namespace korvel
