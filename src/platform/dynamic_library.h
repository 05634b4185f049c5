#pragma once
// Loading a shared library on first use, the way the program loads its optional endgame-database
// driver. Only bare file names are accepted, so the library is found on the system's library
// search path and never picked up from the current folder or any other given location.
#include <string_view>

namespace korvel {

class DynamicLibrary {
 public:
  // Loads `fileName` (e.g. "libegdb.so"); not loaded when the name holds a '/', is empty, or the
  // library is not found. A loaded library stays loaded for the life of the process: code and
  // records it hands out may be in use until the end.
  static DynamicLibrary LoadFromSystemPath(std::string_view fileName);

  bool loaded() const { return handle_ != nullptr; }
  // The address of an exported symbol, or null.
  void* Symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
};

}  // namespace korvel
