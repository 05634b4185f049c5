#pragma once
// A virtual X server for the real-window tests: Xvfb on a free display (it picks the number and
// reports it through -displayfd), programs started on it, and both stopped in every case.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace korvel::testing {

// Polls `done` every 100 ms until it holds or `seconds` have passed; whether it held.
inline bool WaitUntil(const std::function<bool()>& done, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// A child process with its own environment additions; killed and reaped when the object goes.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               const std::string& folder = "", int outputFd = -1) {
    pid_ = fork();
    if (pid_ == 0) {
      for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
      if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
      if (outputFd >= 0) dup2(outputFd, 1);
      std::vector<char*> argv;
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    return true;
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

class VirtualDisplay {
 public:
  // A screen of `size` pixels ("WIDTHxHEIGHT"): a window at twice the scale needs a larger one.
  explicit VirtualDisplay(const std::string& size = "1024x768") {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", fd, "-screen", "0", size + "x24", "-nolisten", "tcp"},
        std::vector<std::string>{});
    close(fds[1]);
    // The server writes its display number and a line end once it accepts connections.
    std::string number;
    char c;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (std::chrono::steady_clock::now() < deadline) {
      const ssize_t got = read(fds[0], &c, 1);
      if (got == 1) {
        if (c == '\n') break;
        number += c;
      } else if (got == 0) {
        break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~VirtualDisplay() { server_.reset(); }

  const std::string& display() const { return display_; }  // empty when the server did not start

  // Runs a command on this display and returns its standard output.
  std::string Run(const std::string& command) const {
    std::string output;
    FILE* pipe = popen(("DISPLAY=" + display_ + " QT_QPA_PLATFORM=xcb " + command).c_str(), "r");
    if (!pipe) return output;
    char buffer[512];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
    return output;
  }

  // The id of the visible window whose title matches, waiting up to `seconds`.
  std::string FindWindow(const std::string& title, int seconds) const {
    const std::string output = Run("timeout " + std::to_string(seconds) +
                                   " xdotool search --sync --onlyvisible --name '" + title + "'");
    const std::size_t end = output.find('\n');
    return end == std::string::npos ? output : output.substr(0, end);
  }

  QImage Screenshot(const std::string& window, const std::string& path) const {
    Run(std::string(KORVEL_SCREENSHOT) + " " + window + " '" + path + "'");
    return QImage(QString::fromStdString(path));
  }

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
};

}  // namespace korvel::testing
