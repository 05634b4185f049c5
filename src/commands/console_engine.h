#pragma once
// The common engine set-up of the console commands that search or need the nets.
#include <string>

namespace korvel {

// Starts the engine for a console command: false, after printing why, when its search state or
// its nets cannot be allocated. (The search thread, which console commands never use, may fail.)
bool StartConsoleEngine();

// Starts the engine, switches the book off, opens the driver database in `databasePath` when
// one is given, sizes the table and checks that every net loaded. Prints the failure and
// returns false when any step fails.
bool PrepareConsoleEngine(const std::string& databasePath, int hashMegabytes);

// Prints "Only %d of %d neural nets loaded..." and returns false when the engine's start-up
// loaded fewer nets than the set holds.
bool AllNetsLoaded();

}  // namespace korvel
