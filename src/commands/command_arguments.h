#pragma once
// The words after the command word, as the process received them.
#include <string>
#include <vector>

namespace korvel {

// The entry hands commands the command-line tail joined with blanks, which would split a file
// name holding a blank. When the tail is this process's own command line, the arguments are
// taken from the process itself, exactly; otherwise the tail is split at blanks.
std::vector<std::string> CommandArguments(const std::string& tail);

}  // namespace korvel
