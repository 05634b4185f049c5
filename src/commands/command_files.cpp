/*
 * Tests input files one after another and stops at the first that fails, returning a pointer into
 * the caller's vector, so the result lives only as long as that vector.
 */
#include "commands/command_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace korvel {

const std::string* InputThatIsTheOutput(const std::string& output, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    std::error_code error;  // an output that does not exist yet is no input
    // With an error code given, a failed comparison yields false instead of throwing.
    if (input == output || std::filesystem::equivalent(input, output, error)) return &input;
  }
  return nullptr;
}

const std::string* UnreadableInput(const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    // Without O_NONBLOCK, opening a pipe that has no writer would wait.
    const int fd = open(input.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    const bool readable = fd >= 0 && fstat(fd, &status) == 0 && !S_ISDIR(status.st_mode);
    if (fd >= 0) close(fd);
    if (!readable) return &input;
  }
  return nullptr;
}

}  // namespace korvel
