#include "search/search_params.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace korvel {
namespace {

// Numbers are kept within this range before they are stored, so that converting them to int is
// defined and the search's sums (beta + pruneMargin, lmpBase + depth squared) cannot overflow.
constexpr double kValueLimit = 1000000.0;

// One line of the file, or the next part of a longer line, with its terminating zero.
constexpr int kChunkSize = 256;

void Apply(SearchParams& params, const char* name, double value) {
  struct IntKey {
    const char* name;
    int SearchParams::*field;
  };
  static constexpr IntKey kIntKeys[] = {
      {"pruneMargin", &SearchParams::pruneMargin},
      {"pruneVerifyReduction", &SearchParams::pruneVerifyReduction},
      {"lmrMoveCount", &SearchParams::lmrMoveCount},
      {"lmrDivisor", &SearchParams::lmrDivisor},
      {"lmpDepth", &SearchParams::lmpDepth},
      {"lmpBase", &SearchParams::lmpBase},
      {"threads", &SearchParams::threads},
  };
  const double kept = std::clamp(value, -kValueLimit, kValueLimit);
  bool known = false;
  if (std::strcmp(name, "iterationTime") == 0) {
    params.iterationTime = static_cast<float>(kept);
    known = true;
  }
  for (const IntKey& key : kIntKeys) {
    if (std::strcmp(name, key.name) == 0) {
      params.*key.field = static_cast<int>(kept);  // toward zero
      known = true;
    }
  }
  if (!known) return;
  char entry[kChunkSize + 64];
  std::snprintf(entry, sizeof entry, "%s%s %g", params.description.empty() ? "" : ", ", name, value);
  params.description += entry;
}

}  // namespace

SearchParams searchParams;

SearchParams::SearchParams() { BuildReductionTable(*this); }

bool LoadSearchParams(SearchParams& params, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  char chunk[kChunkSize];
  while (std::fgets(chunk, sizeof chunk, file)) {
    if (char* comment = std::strchr(chunk, '#')) *comment = '\0';
    char name[64];
    double value;
    if (std::sscanf(chunk, "%63s %lf", name, &value) != 2) continue;
    if (!std::isfinite(value)) continue;  // "nan" and "inf" read as numbers but set nothing
    Apply(params, name, value);
  }
  std::fclose(file);
  params.loaded = true;
  BuildReductionTable(params);
  return true;
}

void BuildReductionTable(SearchParams& params) {
  double logarithm[kReductionSize];  // ln(max(i, 1)): ln 1 = 0 also covers depth 0
  for (int i = 0; i < kReductionSize; ++i) logarithm[i] = std::log(static_cast<double>(std::max(i, 1)));
  for (int depth = 0; depth < kReductionSize; ++depth) {
    for (int moves = 0; moves < kReductionSize; ++moves) {
      int reduction = 1;
      if (params.lmrDivisor > 0 && moves > 0) {
        const double scaled = logarithm[depth] * logarithm[moves] * 100.0 / params.lmrDivisor;
        // A divisor of 1 asks for reductions past a byte's range; the largest is kept instead of
        // letting the value wrap to a small one.
        reduction = std::min(1 + static_cast<int>(scaled), 255);
      }
      params.reduction[depth][moves] = static_cast<std::uint8_t>(reduction);
    }
  }
}

}  // namespace korvel
