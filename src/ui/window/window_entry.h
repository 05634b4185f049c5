#pragma once
// Opens the board window and runs it until it is closed; the program's exit code.
namespace korvel {

int RunBoardWindow();

// True when a window can be shown at all: a display is named, or Qt is told to draw without one.
bool DisplayAvailable();

}  // namespace korvel
