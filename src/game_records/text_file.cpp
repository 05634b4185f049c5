#include "game_records/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace korvel {

bool ReadTextFile(const std::string& path, std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  std::string contents;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return false;
  text = std::move(contents);
  return true;
}

namespace {

std::string KindProblem(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a named pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

std::string ErrorProblem(int error) {
  if (error == ENOENT) return "doesn't exist";
  if (error == EACCES) return "may not be read (permission denied)";
  return "can't be read: " + std::generic_category().message(error);
}

std::string SizeProblem(std::size_t maxBytes) {
  return "is larger than " + std::to_string(maxBytes) + " bytes, more than a game file can be";
}

}  // namespace

bool ReadRegularTextFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& problem) {
  // The kind is looked at before opening, since opening a pipe or a device can itself block or
  // act; O_NONBLOCK covers a file swapped for a pipe in between, and fstat checks again.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    problem = ErrorProblem(errno);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    problem = KindProblem(status.st_mode);
    return false;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem = ErrorProblem(errno);
    return false;
  }
  std::string contents;
  bool ok = fstat(fd, &status) == 0;
  if (!ok) {
    problem = ErrorProblem(errno);
  } else if (!S_ISREG(status.st_mode)) {
    problem = KindProblem(status.st_mode);
    ok = false;
  } else if (static_cast<unsigned long long>(status.st_size) > maxBytes) {
    problem = SizeProblem(maxBytes);
    ok = false;
  }
  // Room for the whole file at once: a collection can run to hundreds of megabytes, and growing
  // the text as it comes would copy it over and over.
  if (ok) contents.reserve(static_cast<std::size_t>(status.st_size) + 1);
  // Reads up to one byte past the limit, so that a file that grew meanwhile is still caught.
  char buffer[65536];
  while (ok) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      problem = ErrorProblem(errno);
      ok = false;
    } else if (contents.size() + static_cast<std::size_t>(got) > maxBytes) {
      problem = SizeProblem(maxBytes);
      ok = false;
    } else {
      contents.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(fd);
  if (!ok) return false;
  text = std::move(contents);
  return true;
}

}  // namespace korvel
