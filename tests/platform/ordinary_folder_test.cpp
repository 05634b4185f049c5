/*
 * Runs IsOrdinaryFolder over real paths and checks both its verdict and the reason it writes. One
 * test walks a table of temporary folders, links, kernel trees and missing paths. The other closes
 * a folder to everyone and asks from a forked child, whose exit status carries the verdict back.
 */
#include "platform/ordinary_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/process.h"

namespace korvel {
namespace {

TEST(OrdinaryFolder, OnlyAFolderOfFilesTheUserCanListIsOne) {
  testing::TempFolder folder;
  const auto inner = folder.path() / "games";
  std::filesystem::create_directories(inner);
  std::ofstream(folder.path() / "game.pdn") << "*";
  // Links lead where they point: into the kernel's trees as well as to a folder of files.
  std::filesystem::create_directory_symlink("/proc", folder.path() / "proc-link");
  std::filesystem::create_directory_symlink(inner, folder.path() / "games-link");
  struct Case {
    std::string path;
    bool ordinary;
  };
  const Case cases[] = {
      {folder.path().string(), true},
      {inner.string(), true},
      {(folder.path() / "games-link").string(), true},
      {inner.string() + "/..", true},
      {"/proc", false},
      {"/proc/self", false},
      {"/proc/sys/kernel", false},
      {"/sys", false},
      {"/sys/kernel", false},
      {"/dev", false},
      {"/dev/shm", false},  // a tmpfs, but inside /dev
      {"/", true},
      {(folder.path() / "proc-link").string(), false},
      {(folder.path() / "game.pdn").string(), false},  // a file
      {(folder.path() / "missing").string(), false},
      {"", false},
  };
  for (const Case& c : cases) {
    // Starts non-empty, so an accepted folder passes only if the call clears the string.
    std::string why = "unchanged";
    EXPECT_EQ(IsOrdinaryFolder(c.path, &why), c.ordinary) << c.path;
    EXPECT_EQ(why.empty(), c.ordinary) << c.path << ": " << why;
  }
}

TEST(OrdinaryFolder, AFolderTheUserMayNotReadIsNone) {
  testing::TempFolder folder;
  const auto closed = folder.path() / "closed";
  std::filesystem::create_directories(closed);
  // The child may run as another user, who must get through the parent folder for the refusal to
  // come from the closed one.
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(closed.c_str(), 0), 0);
  // The superuser reads every folder: the check runs as an unprivileged user then, in a child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once setuid has given up root, setgid would be refused.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    std::string why;
    const bool ordinary = IsOrdinaryFolder(closed.string(), &why);
    // _exit runs no destructors or exit handlers, so the child leaves the parent's folder and test
    // runner alone.
    _exit(!ordinary && why == "a folder you may not read" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become another user; 1: the folder was taken";
  // Without this, an ordinary owner could not list the folder to clear it away.
  chmod(closed.c_str(), 0700);
}

}  // namespace
}  // namespace korvel
