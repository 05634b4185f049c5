// build-dtw: generates the distance-to-win database files on this machine.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands/option_reader.h"
#include "endgame/dtw_generator.h"
#include "interrupt_flag.h"
#include "platform/clock.h"
#include "tool_commands.h"

namespace korvel::tool {
namespace {

// Rounds to whole seconds before choosing the unit, so 59.7 becomes 60 and prints as "1 min 00 s",
// while 59.4 stays "59.4 s". From an hour up the seconds are dropped: 3725 gives "1 h 02 min",
// since 3725 / 60 % 60 is 2.
std::string Duration(double seconds) {
  char text[48];
  const long s = static_cast<long>(seconds + 0.5);
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%ld h %02ld min", s / 3600, s / 60 % 60);
  } else if (s >= 60) {
    std::snprintf(text, sizeof text, "%ld min %02ld s", s / 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  }
  return text;
}

void PrintProgress(const DtwBuildProgress& p) {
  if (p.skipped) {
    std::printf("%-20s %11u bytes  complete, skipped\n", p.name.c_str(), p.size);
  } else {
    std::printf("%-20s %11u bytes  pair %s, longest %d plies  %5.1f%% done", p.name.c_str(), p.size,
                Duration(p.pairSeconds).c_str(), p.longest, 100.0 * p.fractionDone);
    // A negative secondsLeft means there is no estimate, so the line ends after the percentage.
    if (p.secondsLeft >= 0) std::printf(", about %s left", Duration(p.secondsLeft).c_str());
    std::printf("\n");
  }
  // Redirected output is block-buffered; without the flush, progress would not show up in a log
  // until much later.
  std::fflush(stdout);
}

}  // namespace

int RunBuildDtw(const Args& args) {
  DtwBuildOptions options;
  OptionReader reader;
  reader.Integer("--pieces", options.maxPieces, 2, 6).Plain([&](const std::string& word) {
    // The first plain word becomes the folder; a second one is refused rather than replacing it.
    if (!options.folder.empty()) return false;
    options.folder = word;
    return true;
  });
  const bool read = reader.Read(args);
  if (!read || options.folder.empty()) {
    // When only the folder is missing, the reader has no problem to report, so the usage line
    // stands alone.
    if (!read) std::printf("%s\n", reader.problem().c_str());
    std::printf("usage: korvel-tool build-dtw <folder> [--pieces N]   (N from 2 to 6, default 6)\n");
    return 1;
  }
  options.cancel = &StopOnInterrupt();
  const auto start = Clock::now();
  std::string error;
  if (!BuildDtwDatabase(options, PrintProgress, error)) {
    // BuildDtwDatabase returns false for an interrupt as well as for an error; the flag tells them
    // apart. Both exit with 1, so a script sees 0 only for a complete set.
    if (options.cancel->load()) {
      std::printf("build-dtw cancelled: the files finished so far are kept in %s, complete; run it again to go on\n",
                  options.folder.c_str());
      return 1;
    }
    std::printf("build-dtw failed: %s\n", error.c_str());
    return 1;
  }
  std::printf("distance-to-win files of up to %d pieces complete in %s (%s)\n", options.maxPieces,
              options.folder.c_str(), Duration(MillisecondsSince(start) / 1000.0).c_str());
  return 0;
}

}  // namespace korvel::tool
