#include "platform/user_data_folder.h"

#include <cstdlib>

namespace korvel {

std::string UserDataFolder() {
  // A relative XDG_DATA_HOME is invalid by the XDG rule and must be ignored: it would name a
  // different folder in every working folder.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/korvel";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/korvel";
  return "";
}

std::string UserDtwFolder() {
  const std::string folder = UserDataFolder();
  return folder.empty() ? folder : folder + "/db_dtw";
}

}  // namespace korvel
