#pragma once
// A signal one thread raises and another waits for, over a mutex and a condition variable: the
// engine's go and idle hand-shake. An auto-reset event wakes one waiter and clears itself; a
// manual-reset event stays signalled until Reset, so every waiter sees it.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace korvel {

class Event {
 public:
  explicit Event(bool manualReset) : manualReset_(manualReset) {}

  void Signal() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      signalled_ = true;
    }
    if (manualReset_) changed_.notify_all();
    else changed_.notify_one();
  }

  void Reset() {
    std::lock_guard<std::mutex> guard(lock_);
    signalled_ = false;
  }

  void Wait() {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return signalled_; });
    if (!manualReset_) signalled_ = false;
  }

  // True when the event was signalled within the time-out.
  bool WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(lock_);
    if (!changed_.wait_for(guard, timeout, [this] { return signalled_; })) return false;
    if (!manualReset_) signalled_ = false;
    return true;
  }

 private:
  const bool manualReset_;
  bool signalled_ = false;
  std::mutex lock_;
  std::condition_variable changed_;
};

}  // namespace korvel
