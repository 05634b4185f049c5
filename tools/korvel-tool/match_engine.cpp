#include "match_engine.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game_records/transcript.h"
#include "nn/nets_loader.h"

namespace korvel::tool {
namespace {

// The program's own engine: this very binary, whatever it was called as.
constexpr const char* kSelfProgram = "/proc/self/exe";
// A new engine process first loads its nets, its database and its table: on a busy machine that
// takes seconds, which are not the engine's thinking time.
constexpr double kStartUpSeconds = 30;

std::string FormatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

// The folders to remove when a signal ends the match, as fixed buffers a handler can read: the
// path of the nets copy inside (unlinked first) and the folder's own.
struct SignalFolder {
  std::atomic<bool> used{false};
  char nets[1024];
  char folder[1024];
};
SignalFolder signalFolders[4];

int RegisterSignalFolder(const std::string& folder) {
  const std::string nets = folder + "/" + kNetsFileName;
  if (nets.size() >= sizeof signalFolders[0].nets) return -1;
  for (int i = 0; i < 4; ++i) {
    if (signalFolders[i].used) continue;
    std::snprintf(signalFolders[i].nets, sizeof signalFolders[i].nets, "%s", nets.c_str());
    std::snprintf(signalFolders[i].folder, sizeof signalFolders[i].folder, "%s", folder.c_str());
    signalFolders[i].used = true;
    return i;
  }
  return -1;
}

// Loads the nets the way the engine will, in the folder it will run in, and says whether all
// nine came from the file there. The engine itself falls back to its built-in nets when the file
// is not a nets file at all, which would make a match quietly play the wrong nets. The folder
// change is process-wide: this runs before any thread of the match is started.
bool EngineTakesNets(const std::string& folder, std::string& problem) {
  const int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (here < 0 || chdir(folder.c_str()) != 0) {
    if (here >= 0) close(here);
    problem = "cannot enter " + folder;
    return false;
  }
  NetSet nets;
  const int count = LoadNets(nets);
  const bool fromFile = nets.sourceLabel == kNetsFileName;
  const bool back = fchdir(here) == 0;
  close(here);
  if (!back)
    problem = "cannot return to the working folder";
  else if (!fromFile)
    problem = "it isn't a nets file the engine reads";
  else if (count != 9)
    problem = "only " + std::to_string(count) + " of its 9 nets can be read";
  return back && fromFile && count == 9;
}

}  // namespace

void RemoveEngineFoldersAtSignal() {
  for (SignalFolder& entry : signalFolders) {
    if (!entry.used) continue;
    unlink(entry.nets);
    rmdir(entry.folder);
  }
}

EngineLaunch::~EngineLaunch() {
  if (signalSlot_ >= 0) signalFolders[signalSlot_].used = false;
  if (!ownsFolder_) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool EngineLaunch::Prepare(const MatchSide& side, int hashMegabytes, std::string& error) {
  if (!side.command.empty()) {
    if (!SplitCommandLine(side.command, argv_) || argv_.empty()) {
      error = "cannot read the engine command \"" + side.command + "\"";
      return false;
    }
    return true;
  }
  if (!side.netsFile.empty()) {
    std::error_code code;
    if (!std::filesystem::is_regular_file(side.netsFile, code) ||
        !std::ifstream(side.netsFile, std::ios::binary)) {
      error = "Can't read the nets file " + side.netsFile;
      return false;
    }
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "korvel-match-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a temporary folder in " + std::filesystem::temp_directory_path().string();
    return false;
  }
  folder_ = pattern;
  ownsFolder_ = true;
  signalSlot_ = RegisterSignalFolder(folder_);
  // A copy, not a link: the file may be replaced while the match runs, and every game of it
  // must be played with the same nets.
  std::error_code code;
  if (!side.netsFile.empty() &&
      !std::filesystem::copy_file(side.netsFile, std::filesystem::path(folder_) / "Nets24.knn", code)) {
    error = "cannot copy the nets file " + side.netsFile + " to " + folder_ + ": " + code.message();
    return false;
  }
  std::string problem;
  if (!side.netsFile.empty() && !EngineTakesNets(folder_, problem)) {
    error = "Can't use the nets file " + side.netsFile + ": " + problem;
    return false;
  }
  argv_ = {kSelfProgram, "engine", "--hash", std::to_string(hashMegabytes), "--book", side.book ? "on" : "off"};
  if (side.level != 0)
    argv_.insert(argv_.end(), {"--level", side.level == kRandomMoves ? "random" : std::to_string(side.level)});
  // Named explicitly, so that an engine that cannot read the file refuses to play instead of
  // falling back on its built-in nets.
  if (!side.netsFile.empty()) argv_.insert(argv_.end(), {"--nets", kNetsFileName});
  return true;
}

bool MatchEngine::Start(std::string& error) {
  if (process_.Running()) return true;
  answeredSinceStart_ = false;
  return process_.Start(launch_.argv(), launch_.folder(), error);
}

std::string MatchEngine::Crashed(const std::string& lastLine) {
  std::string failure = "crashed (" + process_.Stop() + ")";
  if (!lastLine.empty()) failure += ", its last words: " + lastLine.substr(0, 200);
  return failure;
}

bool MatchEngine::Send(const std::string& line, std::string& failure) {
  if (process_.WriteLine(line)) return true;
  failure = Crashed("");
  return false;
}

bool MatchEngine::WarmUp(std::string& failure) {
  if (answeredSinceStart_) return true;
  const EngineAnswer answer = Ask(std::string("go depth 1 ") + kStartPositionFen, 0);
  if (answer.kind == EngineAnswer::Kind::kFailed) {
    failure = answer.failure;
    return false;
  }
  return Send("newgame", failure);
}

EngineAnswer MatchEngine::Ask(const std::string& goLine, double timeoutSeconds) {
  EngineAnswer answer;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  if (!Send(goLine, answer.failure)) return answer;
  const double allowed = timeoutSeconds + (answeredSinceStart_ ? 0 : kStartUpSeconds);
  answeredSinceStart_ = true;
  std::string lastLine;
  for (;;) {
    const double left = allowed - std::chrono::duration<double>(Clock::now() - start).count();
    std::string line;
    const ChildProcess::ReadStatus status = process_.ReadLine(line, left);
    answer.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (status == ChildProcess::ReadStatus::kTimeout) {
      answer.failure = "did not answer within " + FormatSeconds(allowed) + " s";
      answer.timedOut = true;
      process_.Stop();
      return answer;
    }
    if (status == ChildProcess::ReadStatus::kClosed) {
      answer.failure = Crashed(lastLine);
      return answer;
    }
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    if (first == "bestmove" && second == "none") {
      answer.kind = EngineAnswer::Kind::kNoMove;
      return answer;
    }
    if (first == "bestmove" && !second.empty()) {
      answer.kind = EngineAnswer::Kind::kMove;
      answer.move = second;
      return answer;
    }
    if (first == "error" || first == "bestmove") {
      answer.failure = "answered '" + line.substr(0, 200) + "'";
      process_.Stop("quit");
      return answer;
    }
    if (!first.empty()) lastLine = line;
  }
}

}  // namespace korvel::tool
