// Fuzz target: LoadSearchParams on arbitrary file contents must never read or write out of
// bounds, and whatever it reads must leave values the search can use.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "search/search_params.h"

namespace {

// One file per fuzzing process, rewritten for every input.
const std::string& InputPath() {
  static const std::string path = [] {
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(folder) + "/korvel-fuzz-params-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    close(fd);
    return pattern;
  }();
  return path;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  korvel::SearchParams params;
  Check(korvel::LoadSearchParams(params, InputPath()));
  Check(params.loaded);
  for (const int value : {params.pruneMargin, params.pruneVerifyReduction, params.lmrMoveCount,
                          params.lmrDivisor, params.lmpDepth, params.lmpBase, params.threads}) {
    Check(value >= -1000000 && value <= 1000000);
  }
  Check(std::isfinite(params.iterationTime));
  for (const auto& row : params.reduction) {
    for (const std::uint8_t reduction : row) Check(reduction >= 1);
  }
  return 0;
}
