#pragma once
// Ctrl-C as a request to stop: SIGINT sets a flag that a long command polls, and the command then
// stops within moments, cleanly, keeping no partial file. (SIGTERM still ends the process at
// once; files being written through ReplacingFile are removed then by its own handler.)
#include <atomic>

namespace korvel::tool {

// Installs the handler (once) and returns the flag it sets.
const std::atomic<bool>& StopOnInterrupt();

}  // namespace korvel::tool
