#pragma once
// Retrograde analysis of one pair of distance-to-win files: a material with one side to move and
// the same material with the other (a single file when both sides have the same material).
// Moves inside the pair alternate between its two files; captures and crownings leave it for
// files that must already be finished.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "endgame/dtw_files.h"

namespace korvel {

// The bytes of finished files, by file number; null where a file is not at hand.
using DtwFinishedFiles = std::array<const std::uint8_t*, kDtwFileCount>;

struct DtwPairResult {
  std::vector<std::uint8_t> values[2];  // [0] the file asked for, [1] its partner (empty if itself)
  int longest = 0;                      // the longest distance found, in plies
};

// The files a position of `file` or of its partner can reach by a capture or a crowning.
std::vector<int> DtwFilesReachedFrom(int file);

// Solves `file` and its partner on `threads` threads. Every file of DtwFilesReachedFrom must be
// in `finished`. Returns false with a message when one is missing or a distance would not fit
// in a byte, and with "cancelled" soon after `cancel` (when given) becomes true.
bool SolveDtwPair(int file, const DtwFinishedFiles& finished, int threads, DtwPairResult& result,
                  std::string& error, const std::atomic<bool>* cancel = nullptr);

}  // namespace korvel
