#pragma once
// printf-style output for the console commands. Neither adds a newline nor flushes.
#include <cstdio>

namespace korvel {

int PrintOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
int PrintTo(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Ends a console command that failed: what it printed is flushed, and its exit code is 1.
inline int CommandFailed() {
  std::fflush(stdout);
  return 1;
}

}  // namespace korvel
