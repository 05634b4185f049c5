#include "platform/console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace korvel {

void AttachConsoleOutput() {
  struct stat info;
  if (fstat(STDOUT_FILENO, &info) == 0) return;
  if (std::freopen("/dev/tty", "w", stdout) != nullptr) {
    std::fputc('\n', stdout);
    return;
  }
  // When even this fails the output is lost and the command still runs.
  std::freopen("bench.txt", "w", stdout);
}

}  // namespace korvel
