#include "platform/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace korvel {
namespace {

// Temporary files that exist right now, for the signal handler. It may only call
// async-signal-safe functions, so the names live in fixed buffers and each slot is claimed and
// released through an atomic flag.
constexpr int kSlots = 16;
constexpr std::size_t kNameBytes = 4096;
struct PendingFile {
  std::atomic<bool> used{false};
  std::atomic<bool> named{false};
  char name[kNameBytes];
};
PendingFile pendingFiles[kSlots];

const int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemovePendingFiles(int signalNumber) {
  for (PendingFile& file : pendingFiles)
    if (file.named.load()) unlink(file.name);
  // Then the signal does what it would have done: the process ends as it would have.
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

// Installed once, and only for signals that still have their default action: a signal the
// caller ignores (SIGHUP under nohup) or handles itself stays as it is.
void InstallSignalCleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int signalNumber : kCleanedSignals) {
      struct sigaction current {};
      if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
          (current.sa_flags & SA_SIGINFO) != 0)
        continue;
      struct sigaction cleanup {};
      cleanup.sa_handler = RemovePendingFiles;
      sigemptyset(&cleanup.sa_mask);
      sigaction(signalNumber, &cleanup, nullptr);
    }
  });
}

int ClaimSlot(const std::string& name) {
  if (name.size() >= kNameBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (!pendingFiles[i].used.compare_exchange_strong(expected, true)) continue;
    std::memcpy(pendingFiles[i].name, name.c_str(), name.size() + 1);
    pendingFiles[i].named.store(true);
    return i;
  }
  return -1;  // more files at once than slots: still written safely, only not cleaned on a signal
}

void ReleaseSlot(int slot) {
  if (slot < 0) return;
  pendingFiles[slot].named.store(false);
  pendingFiles[slot].used.store(false);
}

// The target as the rename will see it: a symbolic link is followed, so that the file it points
// to is replaced and the link stays.
std::string ResolvedTarget(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return path;  // it does not exist yet
  std::string result(resolved);
  std::free(resolved);
  return result;
}

}  // namespace

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Open(const std::string& path) {
  Discard();
  target_ = ResolvedTarget(path);
  struct stat existing {};
  const bool exists = stat(target_.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    temporary_.clear();
    stream_ = std::fopen(target_.c_str(), "wb");
    return stream_ != nullptr;
  }
  // A file the user may not write stays as it is, as it would with a direct write: renaming over
  // it needs only the folder's permission.
  if (exists && access(target_.c_str(), W_OK) != 0) return false;
  InstallSignalCleanup();
  // A name of our own in the target's folder (a rename only works within one file system);
  // O_EXCL makes sure no other file is ever taken over, and the mode 0666 lets the umask decide
  // the permissions as it would for the file written directly.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = target_ + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // Listed for the signal handler only once it is ours, so that it never removes another file.
    const int slot = ClaimSlot(name);
    // Replacing an existing file keeps its permissions.
    if (exists) fchmod(fd, existing.st_mode & 07777);
    stream_ = fdopen(fd, "wb");
    if (!stream_) {
      close(fd);
      unlink(name.c_str());
      ReleaseSlot(slot);
      return false;
    }
    temporary_ = name;
    slot_ = slot;
    return true;
  }
  return false;
}

bool ReplacingFile::Commit() {
  if (!stream_) return false;
  bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
  // On disk before it replaces the target: after a crash the target holds the old bytes or the
  // new ones, never an empty file. Some file systems report a full disk only here.
  if (written && !temporary_.empty()) written = fsync(fileno(stream_)) == 0;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (temporary_.empty()) return written && closed;  // written in place
  const bool renamed = written && closed && std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!renamed) unlink(temporary_.c_str());
  ReleaseSlot(slot_);
  slot_ = -1;
  temporary_.clear();
  return renamed;
}

void ReplacingFile::Discard() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  ReleaseSlot(slot_);
  slot_ = -1;
}

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size) {
  ReplacingFile file;
  if (!file.Open(path)) return false;
  if (size > 0 && std::fwrite(data, 1, size, file.stream()) != size) return false;
  return file.Commit();
}

}  // namespace korvel
