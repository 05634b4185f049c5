#pragma once
// A child process with its standard input and output on pipes: lines go in, lines come back
// with a deadline. Standard error goes to /dev/null so a child's complaints never mix into ours.
#include <sys/types.h>

#include <string>
#include <vector>

namespace korvel::tool {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `argv[0]` (looked up on PATH when it has no '/') with the other words as arguments, in
  // `folder` (the current folder when empty). False with `error` set when it cannot be started.
  bool Start(const std::vector<std::string>& argv, const std::string& folder, std::string& error);

  bool Running() const { return pid_ > 0; }

  // Writes one line (a '\n' is added). False when the child no longer reads its input.
  bool WriteLine(const std::string& line);

  enum class ReadStatus { kLine, kTimeout, kClosed };
  // Waits up to `seconds` for a complete line (without its '\n'); lines longer than 4096 bytes are
  // cut there. kClosed when the child closed its output (it exited or crashed).
  ReadStatus ReadLine(std::string& line, double seconds);

  // Asks the child to end with `quitLine` (when not empty), waits briefly, then kills it; always
  // reaps it. Returns a description of how it ended ("exit code 1", "killed by signal 11").
  std::string Stop(const std::string& quitLine = "");

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string buffered_;  // bytes read past the last complete line
  bool closed_ = false;
};

// Splits a command line into words at blanks; single or double quotes keep blanks in a word.
// False when a quote is not closed.
bool SplitCommandLine(const std::string& text, std::vector<std::string>& words);

}  // namespace korvel::tool
