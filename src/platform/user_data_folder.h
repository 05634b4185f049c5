#pragma once
// Where this user's own data for the program is kept (the distance-to-win database built on this
// machine): the XDG base-directory rule, $XDG_DATA_HOME/korvel when that variable names an
// absolute path, else $HOME/.local/share/korvel.
#include <string>

namespace korvel {

// The program's folder in the user's data folder; empty when neither variable gives one. The
// folder need not exist.
std::string UserDataFolder();

// The distance-to-win files built for this user: UserDataFolder() + "/db_dtw", or empty.
std::string UserDtwFolder();

}  // namespace korvel
