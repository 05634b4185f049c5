#pragma once
// The common engine set-up of the console commands that search or need the nets.
#include <string>

namespace korvel {

// Starts the engine, switches the book off, opens the driver database in `databasePath` when
// one is given, sizes the table and checks that every net loaded. Prints the failure and
// returns false when any step fails.
bool PrepareConsoleEngine(const std::string& databasePath, int hashMegabytes);

// Prints "Only %d of %d neural nets loaded..." and returns false when a net is missing.
bool AllNetsLoaded();

}  // namespace korvel
