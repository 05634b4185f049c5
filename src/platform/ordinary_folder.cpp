#include "platform/ordinary_folder.h"

#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace korvel {

namespace {

// The kernel's own trees: their canonical paths, whatever file system is mounted there.
constexpr std::string_view kKernelTrees[] = {"/proc", "/sys", "/dev"};

bool Within(std::string_view path, std::string_view tree) {
  return path == tree || (path.starts_with(tree) && path[tree.size()] == '/');
}

// File systems that show the kernel, its devices or its controls rather than files: mounted
// elsewhere (a chroot's /proc, a container's bind mount), they are no place for a game either.
bool KernelFileSystem(long type) {
  switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case SECURITYFS_MAGIC:
    case TRACEFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case BINFMTFS_MAGIC:
    case EFIVARFS_MAGIC:
    case SELINUX_MAGIC:
    case NSFS_MAGIC:
    case HUGETLBFS_MAGIC:
    case 0x62656570:  // configfs
    case 0x65735543:  // fusectl
    case 0x19800202:  // mqueue
      return true;
    default:
      return false;
  }
}

bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

}  // namespace

bool IsOrdinaryFolder(const std::string& path, std::string* why) {
  if (path.empty()) return Refuse(why, "no folder named");
  const std::unique_ptr<char, decltype(&std::free)> canonical(realpath(path.c_str(), nullptr), &std::free);
  if (!canonical) return Refuse(why, "no such folder");
  const std::string_view real = canonical.get();
  for (const std::string_view tree : kKernelTrees)
    if (Within(real, tree)) return Refuse(why, "a folder of the kernel's, not of files");
  struct stat info {};
  if (stat(canonical.get(), &info) != 0) return Refuse(why, "no such folder");
  if (!S_ISDIR(info.st_mode)) return Refuse(why, "not a folder");
  if (access(canonical.get(), R_OK | X_OK) != 0) return Refuse(why, "a folder you may not read");
  struct statfs system {};
  if (statfs(canonical.get(), &system) != 0) return Refuse(why, "a folder whose file system cannot be read");
  if (KernelFileSystem(static_cast<long>(system.f_type))) return Refuse(why, "a kernel file system");
  if (why) why->clear();
  return true;
}

}  // namespace korvel
