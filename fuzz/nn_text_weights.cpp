// Fuzz target: the text weights reader reads a file exactly as the in-memory scanner reads the
// same text (line pieces of 2047 characters, "Layer" lines, zero bytes), never out of bounds, and
// stores every number within the 16-bit clamp.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "nn/checkersNN.h"
#include "nn/text_weights.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string TemporaryPath() {
  const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(folder) + "/korvel-fuzz-weights-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) std::abort();
  close(fd);
  return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvel;
  static const std::string path = TemporaryPath();
  // The smallest perspective net: few enough parameters that fuzzed texts can fill it.
  static Net* const fromFile = [] {
    Net* net = new Net("CheckersEndB", 32, 7);
    net->isPerspective = true;
    net->secondLayerSize = 16;
    net->BuildLayout();
    return net;
  }();
  static Net* const fromMemory = [] {
    Net* net = new Net("CheckersEndB", 32, 7);
    net->isPerspective = true;
    net->secondLayerSize = 16;
    net->BuildLayout();
    return net;
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<float> numbers = ParseTextWeights(text, fromMemory->parameterCount);
  Check(numbers.size() <= fromMemory->parameterCount);
  for (float number : numbers) {
    const int fixed = TextWeightToFixed(number);
    Check(fixed >= -32767 && fixed <= 32767);
  }

  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  fromFile->weightsPath = path;
  std::memset(fromFile->parameters, 0, fromFile->parameterCount * 2);
  std::memset(fromMemory->parameters, 0, fromMemory->parameterCount * 2);
  const bool loaded = LoadTextWeights(*fromFile);
  Check(loaded == (numbers.size() == fromMemory->parameterCount));
  Check(StoreTextWeights(*fromMemory, numbers) == loaded);
  Check(std::memcmp(fromFile->parameters, fromMemory->parameters, fromFile->parameterCount * 2) == 0);
  return 0;
}
