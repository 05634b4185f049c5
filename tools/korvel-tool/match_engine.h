#pragma once
// One engine of a match as a child process speaking the engine line protocol: how it is launched
// (the program's own engine in a private folder with its nets, or an outside command) and how a
// move is asked of it. A crash, a silence or an unusable answer is reported, never fatal: the
// process is restarted when the next game needs it.
#include <string>
#include <vector>

#include "child_process.h"
#include "match_options.h"

namespace korvel::tool {

// How to start one side's engine. For the program's own engine it owns a temporary folder
// holding the nets as Nets24.knn (empty for the built-in nets), removed with the object.
class EngineLaunch {
 public:
  EngineLaunch() = default;
  ~EngineLaunch();
  EngineLaunch(const EngineLaunch&) = delete;
  EngineLaunch& operator=(const EngineLaunch&) = delete;

  // False with `error` set when the nets file cannot be read, the command is malformed or the
  // folder cannot be made.
  bool Prepare(const MatchSide& side, int hashMegabytes, std::string& error);

  const std::vector<std::string>& argv() const { return argv_; }
  const std::string& folder() const { return folder_; }

 private:
  std::vector<std::string> argv_;
  std::string folder_;  // empty: the current folder (outside commands)
  bool ownsFolder_ = false;
  int signalSlot_ = -1;
};

// Removes the folders of the EngineLaunch objects alive, using only calls that are safe in a signal
// handler: a match ended by a signal leaves nothing behind in the temporary folder.
void RemoveEngineFoldersAtSignal();

struct EngineAnswer {
  enum class Kind { kMove, kNoMove, kFailed };
  Kind kind = Kind::kFailed;
  std::string move;     // kMove: the move text as the engine gave it
  std::string failure;  // kFailed: what went wrong, e.g. "crashed (killed by signal 6)"
  bool timedOut = false;  // kFailed because no answer came within the time allowed
  double seconds = 0;     // from the go line's sending to its answer's reading
};

class MatchEngine {
 public:
  explicit MatchEngine(const EngineLaunch& launch) : launch_(launch) {}
  ~MatchEngine() { Stop(); }

  // Starts the process unless it runs; false with `error` set when it cannot be started.
  bool Start(std::string& error);

  // Sends one line; false (and the process stopped, `failure` set) when the engine is gone.
  bool Send(const std::string& line, std::string& failure);

  // Sends a go line and waits up to `timeoutSeconds` for its bestmove line (half a minute more for
  // the first answer of a new process, which loads its nets, database and table first). Lines
  // that are not answers are passed over. On a failure the process is stopped.
  EngineAnswer Ask(const std::string& goLine, double timeoutSeconds);

  // A new process loads its nets, database and table on its first search. Before a game on a
  // clock that first search is made here, on a position of its own, and the table and histories
  // are cleared after it, so that loading is not charged to the engine's clock. True at once for
  // a process that has answered before.
  bool WarmUp(std::string& failure);

  void Stop() { process_.Stop("quit"); }

 private:
  std::string Crashed(const std::string& lastLine);

  const EngineLaunch& launch_;
  ChildProcess process_;
  bool answeredSinceStart_ = false;
};

}  // namespace korvel::tool
