#pragma once
// Output files that are either written completely or not at all. The bytes go to a new file
// beside the target, which is renamed over the target only when every write and the close
// succeeded; until then the target keeps what it held. A failure, or the process being ended by
// SIGINT, SIGTERM or SIGHUP, removes the temporary file and never the target.
//
// A target that exists and is no regular file (a device such as /dev/null, a pipe) cannot be
// replaced by renaming: it is written in place and never removed.
#include <cstdio>
#include <string>

namespace korvel {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();  // an uncommitted file is discarded

  // Opens the temporary file (binary; text and binary are the same here). False when it cannot be
  // created, for instance in a folder that does not exist.
  bool Open(const std::string& path);
  std::FILE* stream() const { return stream_; }

  // Flushes and closes the file and puts it in place of the target. False, with the temporary
  // removed and the target untouched, when a write, the close or the rename failed.
  bool Commit();
  // Closes and removes the temporary file; the target keeps what it held.
  void Discard();

 private:
  std::FILE* stream_ = nullptr;
  std::string target_;
  std::string temporary_;  // empty when writing in place
  int slot_ = -1;          // entry in the list the signal handler cleans up
};

// Writes `size` bytes as the whole content of `path` through a ReplacingFile.
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size);

}  // namespace korvel
