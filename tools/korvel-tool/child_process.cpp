/*
 * Runs another program as a child, with its standard input and output on pipes, and exchanges
 * lines of text with it. Start finds the program, forks, and waits on a third pipe to learn
 * whether the exec worked; the process id and pipe ends it stores are what the other methods work
 * on. ReadLine gathers incoming bytes in a buffer and cuts lines from it until a deadline. Stop
 * closes the child's input, gives it time to leave, then kills it and collects its status. Start
 * calls Stop first, so one object runs one child at a time.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace korvel::tool {
namespace {

constexpr std::size_t kMaxLine = 4096;

// The check for a regular file matters because a folder can pass the X_OK test too.
bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's path as the child will run it: a bare name is looked up on PATH here, before the
// fork, and a relative path is made absolute, since the child may start in another folder.
std::string ResolveProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    if (name[0] == '/') return name;
    char* cwd = getcwd(nullptr, 0);
    const std::string absolute = cwd ? std::string(cwd) + "/" + name : name;
    std::free(cwd);
    return absolute;
  }
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  std::size_t begin = 0;
  // The <= lets an empty last entry count: with "/bin:" the second round begins at 5, the size of
  // the string, and searches ".".
  while (begin <= folders.size()) {
    std::size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
    const std::string candidate = folder + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    begin = end + 1;
  }
  return "";
}

// The -1 makes a repeated call harmless and tells WriteLine and ReadLine that the end is gone.
void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "stopped";
}

}  // namespace

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& folder,
                         std::string& error) {
  Stop();
  if (argv.empty() || argv[0].empty()) {
    error = "no program given";
    return false;
  }
  const std::string program = ResolveProgram(argv[0]);
  if (program.empty() || !IsExecutableFile(program)) {
    error = argv[0] + " is not an executable program";
    return false;
  }
  // Everything the child needs is prepared before the fork: after it, in a process that may run
  // other threads, the child calls only functions that are safe there.
  std::vector<char*> args;
  // These pointers lead into argv and program, which must stay alive and unchanged until the exec.
  // The casts only satisfy execv's signature.
  for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
  args[0] = const_cast<char*>(program.c_str());
  args.push_back(nullptr);

  int input[2], output[2], report[2];
  // Close-on-exec keeps these descriptors out of the program that is run; the copies dup2 makes on
  // 0 and 1 do not carry the flag.
  if (pipe2(input, O_CLOEXEC) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(output, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    close(input[0]), close(input[1]);
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    int failure = 0;
    if (!folder.empty() && chdir(folder.c_str()) != 0) failure = errno;
    if (failure == 0 && (dup2(input[0], 0) < 0 || dup2(output[1], 1) < 0)) failure = errno;
    if (failure == 0) {
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, 2);
      execv(args[0], args.data());
      failure = errno;
    }
    const ssize_t ignored = write(report[1], &failure, sizeof failure);
    (void)ignored;
    // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
    // whose pending output would otherwise appear twice.
    _exit(127);
  }
  // The parent must drop its copies of the child's ends: while it held report[1], the read below
  // would never see end of file after a successful exec.
  close(input[0]), close(output[1]), close(report[1]);
  if (pid < 0) {
    error = std::string("cannot start a process: ") + std::strerror(errno);
    close(input[1]), close(output[0]), close(report[0]);
    return false;
  }
  // The report pipe closes on a successful exec; otherwise it brings the child's errno.
  int failure = 0;
  ssize_t got;
  do got = read(report[0], &failure, sizeof failure);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  // The members are filled before the report is judged, so that Stop can close the pipes and reap
  // the child if the exec failed.
  pid_ = pid;
  toChild_ = input[1];
  fromChild_ = output[0];
  buffered_.clear();
  closed_ = false;
  if (got == static_cast<ssize_t>(sizeof failure)) {
    Stop();
    error = "cannot run " + argv[0] + ": " + std::strerror(failure);
    return false;
  }
  return true;
}

bool ChildProcess::WriteLine(const std::string& line) {
  if (toChild_ < 0) return false;
  const std::string text = line + "\n";
  // A pipe may accept only part of the text, so the loop goes on from what was sent.
  std::size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t wrote = write(toChild_, text.data() + sent, text.size() - sent);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;  // EPIPE: the child is gone (SIGPIPE is ignored by the caller)
    sent += static_cast<std::size_t>(wrote);
  }
  return true;
}

ChildProcess::ReadStatus ChildProcess::ReadLine(std::string& line, double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (;;) {
    const std::size_t end = buffered_.find('\n');
    // Buffered text is served before the closed and deadline checks, so a line already received is
    // returned even after the child has gone or time is up. With no newline among 4096 bytes, that
    // many are handed over as a line, which keeps endless output from growing the buffer without
    // bound.
    if (end != std::string::npos || buffered_.size() >= kMaxLine) {
      const std::size_t take = end != std::string::npos ? end : kMaxLine;
      line = buffered_.substr(0, take);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      buffered_.erase(0, end != std::string::npos ? take + 1 : take);
      return ReadStatus::kLine;
    }
    if (closed_ || fromChild_ < 0) return ReadStatus::kClosed;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return ReadStatus::kTimeout;
    pollfd wait{fromChild_, POLLIN, 0};
    // The cap keeps the wait within poll's int; when it runs out before the deadline, the loop
    // computes the rest and polls again.
    const int ready = poll(&wait, 1, static_cast<int>(left > 1000000 ? 1000000 : left));
    if (ready < 0 && errno != EINTR) closed_ = true;
    if (ready <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(fromChild_, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0)
      closed_ = true;
    else
      buffered_.append(chunk, static_cast<std::size_t>(got));
  }
}

std::string ChildProcess::Stop(const std::string& quitLine) {
  if (pid_ <= 0) return "";
  if (!quitLine.empty()) WriteLine(quitLine);
  CloseIfOpen(toChild_);  // end of input also tells a protocol engine to finish
  int status = 0;
  pid_t done = 0;
  // Up to 100 waits of 10 ms give the child about a second to finish by itself. A waitpid error
  // gives -1, which also ends the loop and is reported as "lost".
  for (int waited = 0; waited < 100 && done == 0; ++waited) {
    done = waitpid(pid_, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (done == 0) {
    kill(pid_, SIGKILL);
    while ((done = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
  }
  // The output pipe stays open until the child has ended, so its last writes do not fail on a pipe
  // without a reader.
  CloseIfOpen(fromChild_);
  // With the id cleared, a second Stop returns at once and cannot signal an unrelated process that
  // was given the same number.
  pid_ = -1;
  buffered_.clear();
  closed_ = false;
  return done > 0 ? DescribeStatus(status) : "lost";
}

// Quotes of either kind group text and are dropped, even inside a word: a"b c"d gives the one word
// ab cd. A backslash is an ordinary character. An unclosed quote returns false, with the words
// finished before it left in the list.
bool SplitCommandLine(const std::string& text, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (const char c : text) {
    if (quote != 0) {
      if (c == quote)
        quote = 0;
      else
        word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      // Set at the quote itself, so that an empty pair of quotes still yields an empty word.
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word), word.clear(), inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quote != 0) return false;
  if (inWord) words.push_back(word);
  return true;
}

}  // namespace korvel::tool
