#pragma once
// printf-style output for the console commands. Neither adds a newline nor flushes.
#include <cstdio>

namespace korvel {

int PrintOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
int PrintTo(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Output files of the commands: a full disk must not pass for a finished run, so every flush and
// the close are checked. True when everything written so far reached the file.
inline bool FlushOutputFile(std::FILE* stream) { return std::fflush(stream) == 0 && !std::ferror(stream); }
// Closes the file; true when every write and the close succeeded.
inline bool CloseOutputFile(std::FILE* stream) {
  const bool written = !std::ferror(stream);
  return std::fclose(stream) == 0 && written;
}

// Ends a console command that failed: what it printed is flushed, and its exit code is 1.
inline int CommandFailed() {
  std::fflush(stdout);
  return 1;
}

}  // namespace korvel
