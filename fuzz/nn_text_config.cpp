// Fuzz target: the text net configuration reads the same from memory and from a file, and sizes
// it accepts build nets the forward pass can run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "nn/aligned_memory.h"
#include "nn/checkersNN.h"
#include "nn/text_config.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TextNetConfig fromMemory = ParseTextConfig(text);
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
  if (size > 0 && file) {
    const TextNetConfig fromFile = ReadTextConfig(file);
    std::fclose(file);
    for (int s = 0; s < 3; ++s) {
      Check(fromFile.halfSizes[s] == fromMemory.halfSizes[s]);
      Check(fromFile.secondSizes[s] == fromMemory.secondSizes[s]);
    }
    Check(fromFile.use8BitWeights == fromMemory.use8BitWeights);
  }
  std::uint32_t half[3], second[3];
  if (!ConfigSizes(fromMemory, half, second) || !PerspectiveSizesUsable(half, second)) return 0;
  NetSet set;
  Check(CreatePerspectiveNets(set, half, second));
  AlignedArray<std::int16_t> scratch(kScratchValues), accumulator(512);
  Board board;
  SetStartPosition(board);
  for (const auto& net : set.nets) {
    net->RefreshAccumulator(board, scratch.data(), accumulator.data());
    Check(net->Forward(accumulator.data(), scratch.data()) == 0);  // all parameters are still zero
  }
  return 0;
}
