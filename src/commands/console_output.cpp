/*
 * Both functions pass their arguments to vfprintf and return its result: the number of characters
 * written, or a negative value on failure.
 */
#include "commands/console_output.h"

#include <cstdarg>

namespace korvel {

int PrintOut(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vfprintf(stdout, format, args);
  va_end(args);
  return written;
}

int PrintTo(std::FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vfprintf(stream, format, args);
  va_end(args);
  return written;
}

}  // namespace korvel
