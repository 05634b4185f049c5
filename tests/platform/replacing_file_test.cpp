#include "platform/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/process.h"

namespace korvel {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;

int EntriesIn(const std::filesystem::path& folder) {
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
  return entries;
}

TEST(ReplacingFile, TheTargetChangesOnlyWhenTheFileIsCommitted) {
  TempFolder folder;
  const auto target = folder.path() / "out.txt";
  std::ofstream(target) << "before";
  chmod(target.c_str(), 0640);
  {
    ReplacingFile file;
    ASSERT_TRUE(file.Open(target.string()));
    std::fputs("half", file.stream());
    std::fflush(file.stream());
    EXPECT_EQ(ReadWholeFile(target), "before");
    EXPECT_EQ(EntriesIn(folder.path()), 2);
  }  // not committed: discarded
  EXPECT_EQ(ReadWholeFile(target), "before");
  EXPECT_EQ(EntriesIn(folder.path()), 1);

  ReplacingFile file;
  ASSERT_TRUE(file.Open(target.string()));
  std::fputs("after", file.stream());
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadWholeFile(target), "after");
  EXPECT_EQ(EntriesIn(folder.path()), 1);
  struct stat status {};
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);  // the replaced file's permissions stay
}

// A link is followed: the file it names is replaced and the link stays a link.
TEST(ReplacingFile, ReplacesTheFileALinkNames) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "real");
  std::ofstream(folder.path() / "real" / "nets.knn") << "old";
  std::filesystem::create_symlink("real/nets.knn", folder.path() / "link.knn");
  ASSERT_TRUE(WriteWholeFile((folder.path() / "link.knn").string(), "new", 3));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "link.knn"));
  EXPECT_EQ(ReadWholeFile(folder.path() / "real" / "nets.knn"), "new");
  EXPECT_EQ(EntriesIn(folder.path() / "real"), 1);
}

// A process ended by a signal while it writes leaves no temporary file, and the target as it was.
TEST(ReplacingFile, ASignalLeavesNothingBehind) {
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    // A signal the test runner ignores (SIGHUP under nohup) is left ignored, and ends nothing.
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;
    TempFolder folder;
    const auto target = folder.path() / "out.txt";
    std::ofstream(target) << "before";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ReplacingFile file;
      if (!file.Open(target.string())) _exit(2);
      std::fputs("half", file.stream());
      std::fflush(file.stream());
      std::raise(signalNumber);
      _exit(3);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << signalNumber;
    EXPECT_EQ(ReadWholeFile(target), "before") << signalNumber;
    EXPECT_EQ(EntriesIn(folder.path()), 1) << signalNumber;
  }
}

}  // namespace
}  // namespace korvel
