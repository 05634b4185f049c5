#pragma once
// Builds the distance-to-win files by retrograde analysis, material by material in the order in
// which they depend on each other: fewer pieces first (captures lead there), and among equal
// piece counts fewer men first (crownings lead there).
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace korvel {

struct DtwBuildOptions {
  std::string folder;
  int maxPieces = 6;  // every file of 2 to maxPieces pieces
  int threads = 0;    // 0: one per core
  // When given and set (from any thread, or a signal handler), the build stops within moments:
  // the files finished so far stay, complete; the one being solved is not written.
  const std::atomic<bool>* cancel = nullptr;
};

// Reported once per file, when it was written or found complete already.
struct DtwBuildProgress {
  std::string name;
  std::uint32_t size = 0;
  bool skipped = false;     // it existed with the right size
  int longest = 0;          // the longest distance of its pair, in plies
  double pairSeconds = 0;   // time to solve its pair
  double fractionDone = 0;  // of the positions to build, by count
  double secondsLeft = -1;  // estimate; negative before anything was timed
};

// Writes the files into `folder` (created when missing), skipping every file that exists with
// its exact size. A file is written under a temporary name and renamed when complete, so an
// interrupted run (a cancel, an error, Ctrl-C) never leaves a file that looks finished, and a
// later run goes on where it stopped. Returns false with a message on any failure, and after a
// cancel (the caller's flag tells the two apart).
bool BuildDtwDatabase(const DtwBuildOptions& options,
                      const std::function<void(const DtwBuildProgress&)>& progress, std::string& error);

}  // namespace korvel
