#pragma once
// Opens the board window and runs it until it is closed; the program's exit code.
#include <string>
#include <vector>

namespace korvel {

// `gameFiles`: the files named on the command line; the first is loaded as Load Game loads it.
int RunBoardWindow(const std::vector<std::string>& gameFiles);

// True when a window can be shown at all: a display is named, or Qt is told to draw without one.
bool DisplayAvailable();

}  // namespace korvel
