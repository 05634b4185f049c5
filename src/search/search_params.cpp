#include "search/search_params.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace korvel {
namespace {

// Numbers are kept within this range before they are stored, so that converting them to int is
// defined and the search's sums (beta + pruneMargin, lmpBase + depth squared) cannot overflow.
constexpr double kValueLimit = 1000000.0;

// The smallest value each parameter can sensibly take; none has an upper bound of its own beyond
// kValueLimit (threads are capped at start-up). lmrDivisor 0 and lmpDepth 0 or less switch their
// feature off, so they stay allowed.
struct Key {
  const char* name;
  int SearchParams::*intField;  // null for iterationTime
  double lowest;
  bool lowestAllowed;  // false: the value must lie above `lowest`
};
constexpr Key kKeys[] = {
    {"pruneMargin", &SearchParams::pruneMargin, 0, true},
    {"pruneVerifyReduction", &SearchParams::pruneVerifyReduction, 0, true},
    {"lmrMoveCount", &SearchParams::lmrMoveCount, 0, true},
    {"lmrDivisor", &SearchParams::lmrDivisor, 0, true},
    {"lmpDepth", &SearchParams::lmpDepth, std::numeric_limits<double>::lowest(), true},
    {"lmpBase", &SearchParams::lmpBase, 0, true},
    {"iterationTime", nullptr, 0, false},
    {"threads", &SearchParams::threads, 0, true},
};

bool InRange(const Key& key, double value) {
  return value > key.lowest || (key.lowestAllowed && value == key.lowest);
}

void Apply(SearchParams& params, const char* name, double value, long lineNumber) {
  for (const Key& key : kKeys) {
    if (std::strcmp(name, key.name) != 0) continue;
    // The range holds for the value as it is kept too: a share of 1e-300 is 0 as a float.
    const double clamped = std::clamp(value, -kValueLimit, kValueLimit);
    const double kept = key.intField ? static_cast<double>(static_cast<int>(clamped))  // toward zero
                                     : static_cast<double>(static_cast<float>(clamped));
    if (!InRange(key, value) || !InRange(key, kept)) {
      char entry[160];
      std::snprintf(entry, sizeof entry, "%sline %ld %s %g", params.refused.empty() ? "" : ", ", lineNumber,
                    name, value);
      params.refused += entry;
      return;
    }
    if (key.intField)
      params.*key.intField = static_cast<int>(kept);
    else
      params.iterationTime = static_cast<float>(kept);
    char entry[160];
    std::snprintf(entry, sizeof entry, "%s%s %g", params.description.empty() ? "" : ", ", name, value);
    params.description += entry;
    return;
  }
}

// One whole line, however long, without its line end; false at the end of the file.
bool ReadLine(std::FILE* file, std::string& line) {
  line.clear();
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, file)) {
    line += chunk;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      return true;
    }
  }
  return !line.empty();
}

}  // namespace

SearchParams searchParams;

SearchParams::SearchParams() { BuildReductionTable(*this); }

bool LoadSearchParams(SearchParams& params, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  std::string line;
  for (long lineNumber = 1; ReadLine(file, line); ++lineNumber) {
    // A comment runs to the end of its line, however long the line is.
    const std::size_t comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    char name[64];
    double value;
    if (std::sscanf(line.c_str(), "%63s %lf", name, &value) != 2) continue;
    if (!std::isfinite(value)) continue;  // "nan" and "inf" read as numbers but set nothing
    Apply(params, name, value, lineNumber);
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
