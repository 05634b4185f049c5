#pragma once
// The program's entry: one console command chosen by the start of the command-line tail, or
// the window.
#include <string>

namespace korvel {

// The arguments after the program name joined with single blanks.
std::string CommandTail(int argc, char** argv);

// Runs the command whose word begins `tail` and returns its exit code; with no command word,
// opens the window (or, in a build without one, explains the console commands).
int RunEntry(const std::string& tail);

}  // namespace korvel
