#pragma once
// The program's entry: one console command chosen by the start of the command-line tail, or
// the window.
#include <string>
#include <vector>

namespace korvel {

// Runs the command whose word begins the command-line tail (the arguments after the program
// name joined with single blanks) and returns its exit code; with no command word, opens the
// window through `openWindow` with the arguments as game files to open (a file manager's
// `korvel FILE.pdn`; "--" first lets a name begin with "-"), or, without a window, explains the
// console commands. An argument is only ever a file name there, never a position. Commands that
// take file names get the arguments after the command word as the process received them, so a
// name with a blank stays whole. A first argument that begins with "-" is an option instead:
// --help and --version print and return 0, any other is refused with 2. The window comes in as a function so that the console side
// never depends on the GUI toolkit.
using OpenWindow = int (*)(const std::vector<std::string>& gameFiles);
int RunEntry(const std::vector<std::string>& arguments, OpenWindow openWindow = nullptr);

}  // namespace korvel
