#include "commands/console_engine.h"

#include "commands/console_output.h"
#include "nn/nets_loader.h"
#include "search/engine.h"

namespace korvel {

bool StartConsoleEngine() {
  // A start that failed for another reason than memory counts as usable here; missing nets are
  // caught separately by AllNetsLoaded.
  if (StartEngine(engine) || engine.startFailure != EngineStartFailure::kOutOfMemory) return true;
  PrintOut("%s\n", StartFailureText(engine));
  return false;
}

bool AllNetsLoaded() {
  const int loaded = engine.netsLoaded;
  if (loaded >= kNetCount) return true;
  // Say what went wrong where the nets came from: a file that was found and read only in part is
  // damaged, not missing.
  const std::string& source = engine.nets.sourceLabel;
  if (source == "NN text nets") {
    PrintOut("Only %d of %d neural nets loaded: a text net of %s is missing or damaged.\n", loaded, kNetCount,
             kTextNetConfigPath);
  } else if (!source.empty() && !source.starts_with("built in")) {
    PrintOut("Only %d of %d neural nets loaded: %s is damaged or cut short.\n", loaded, kNetCount,
             source.c_str());
  } else {
    PrintOut("Only %d of %d neural nets loaded. Run from the folder containing %s.\n", loaded, kNetCount,
             engine.netsFileName.c_str());
  }
  return false;
}

bool PrepareConsoleEngine(const std::string& databasePath, int hashMegabytes) {
  // The start sizes the table as the command wants it, so that no table of the default size is
  // made only to be replaced.
  if (!engine.started) engine.settings.HashSize = hashMegabytes;
  if (!StartConsoleEngine()) return false;
  engine.settings.UseBook = 0;
  if (!databasePath.empty()) {
    // The path and the database settings are filled in before the open call, which receives them.
    SetDbPath(engine.settings, databasePath);
    engine.settings.enable_wld = 1;
    engine.settings.dbmbytes = 64;
    engine.databaseOpenState.reopenRequested = true;
    std::string message;
    OpenEndgameDb(engine.database, engine.databaseOpenState, engine.settings, engine.table.SizeMegabytes(), message);
    // Success is judged by the resulting state: another kind of database, or one not loaded, ends
    // the command.
    if (engine.database.kind != kDbKindDriver || !engine.database.loaded) {
      PrintOut("Could not open the endgame database in %s (%s)\n", databasePath.c_str(), message.c_str());
      return false;
    }
  }
  // An engine started earlier may hold a table of another size, as the setting above was then
  // skipped. A table already of the right size is left alone.
  const bool sized = engine.table.BucketCount() != 0 && engine.table.SizeMegabytes() == hashMegabytes;
  if (!sized && !engine.table.Resize(hashMegabytes)) {
    PrintOut("Could not allocate a %d MB hash table\n", hashMegabytes);
    return false;
  }
  return AllNetsLoaded();
}

}  // namespace korvel
