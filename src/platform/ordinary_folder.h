#pragma once
// Whether a folder is one a file dialog may be opened in: an existing folder the user can list,
// on a file system that holds files, not the kernel's views of itself. /proc, /sys and /dev look
// like folders but reading what they hold can block for good (/proc/kmsg waits for the kernel's
// next message), and a dialog lists them to show them.
#include <string>

namespace korvel {

// True for an ordinary folder: it exists (symbolic links followed), is a folder the user may read
// and enter, lies outside /proc, /sys and /dev, and is on no kernel or device file system. `why`,
// when given, gets the reason it is not ("no such folder", "a kernel file system", ...).
bool IsOrdinaryFolder(const std::string& path, std::string* why = nullptr);

}  // namespace korvel
