/*
 * Turns SIGINT into an atomic flag that callers poll through the returned reference.
 */
#include "interrupt_flag.h"

#include <csignal>

namespace korvel::tool {
namespace {

std::atomic<bool> interrupted{false};
// The handler may interrupt a thread at any point, so the store must not need a lock.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnInterrupt(int) { interrupted.store(true); }

}  // namespace

const std::atomic<bool>& StopOnInterrupt() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    return true;
  }();
  (void)installed;
  return interrupted;
}

}  // namespace korvel::tool
