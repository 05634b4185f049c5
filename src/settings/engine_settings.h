#pragma once
// The values the engine runs with. Every start begins from these defaults; nothing is kept
// between runs.
#include <atomic>
#include <string>
#include <string_view>

namespace korvel {

constexpr int kMaxThreads = 64;
constexpr int kDefaultHashMegabytes = 128;
constexpr int kFallbackHashMegabytes = 64;
constexpr float kNoTimeLimit = 1e9f;
// Database paths are cut to this length before they reach a driver: driver libraries are built
// for paths that fit the usual 260-byte path buffer with its terminator.
constexpr std::size_t kMaxDbPathLength = 259;

struct EngineSettings {
  int HashSize = kDefaultHashMegabytes;  // MB
  // Read by a running search while the window may change it.
  std::atomic<int> Threads{1};
  float timeLimit = 2.0f;  // seconds per move; kNoTimeLimit for none
  int depthLimit = 64;
  int UseBook = 3;  // any non-zero value lets the search take book moves
  std::string DBPath = "db_dtw";
  int enable_wld = 1;
  int max_dbpieces = 10;
  int dbmbytes = 2048;
};

// Thread counts below 2 become 1, above 64 become 64.
constexpr int ClampThreads(int threads) { return threads < 2 ? 1 : (threads > kMaxThreads ? kMaxThreads : threads); }

inline void SetThreads(EngineSettings& settings, int threads) { settings.Threads.store(ClampThreads(threads)); }

// Longer paths are cut to 259 characters.
inline void SetDbPath(EngineSettings& settings, std::string_view path) {
  settings.DBPath = std::string(path.substr(0, kMaxDbPathLength));
}

}  // namespace korvel
