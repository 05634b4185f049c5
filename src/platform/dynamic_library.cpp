#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include <string>

namespace korvel {

DynamicLibrary DynamicLibrary::LoadFromSystemPath(std::string_view fileName) {
  DynamicLibrary library;
  // With a slash dlopen would take the text as a path; without one it searches only the
  // configured library folders.
  if (fileName.empty() || fileName.find('/') != std::string_view::npos) return library;
  const std::string name(fileName);
  library.handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  return library;
}

void* DynamicLibrary::Symbol(const char* name) const {
  if (handle_ == nullptr || name == nullptr) return nullptr;
  return dlsym(handle_, name);
}

}  // namespace korvel
