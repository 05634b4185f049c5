#include "search/engine_report.h"

#include "platform/user_data_folder.h"
#include "search/engine.h"
#include "search/search_params.h"

namespace korvel {

std::string EngineReport(const Engine& engine) {
  std::string text;
  const EndgameDb& db = engine.database;
  if (db.loaded) {
    text += "Database : " + std::to_string(db.maxPieces) + "-piece ";
    text += db.kind == kDbKindDistanceToWin ? "Perfect Play" : "Win/Loss/Draw";
    if (db.kind == kDbKindBuiltIn && db.builtIn) text += " (built in)";
    // Which files: the working folder's or the ones built into the user's data folder.
    if (db.kind == kDbKindDistanceToWin) text += " (" + db.folder + ")";
    text += "\n";
  } else {
    text += "No Database Loaded\n";
  }
  // A database file that was there and could not be used: which one and how to make it again
  // (the window builds the distance-to-win files into the user's data folder).
  if (!db.unusedFile.empty()) {
    text += "Database not used : " + db.unusedFile;
    if (!db.unusedFolder.empty() && db.unusedFolder == UserDtwFolder())
      text += " or Computer > Build 6-piece Database...";
    text += "\n";
  }
  if (engine.book)
    text += "Opening Book : " + std::to_string(engine.book->positionCount) + " positions\n";
  else
    text += "Opening Book : not loaded.\n";
  // Book data that was not a book was left out as a whole; say which and why.
  if (engine.book && !engine.book->refused.empty()) text += "Opening Book refused : " + engine.book->refused + "\n";
  text += "Neural Nets : " + std::to_string(LoadedNetCount(engine.nets));
  if (!engine.nets.sourceLabel.empty()) text += " (" + engine.nets.sourceLabel + ")";
  // Fewer than all from a file that was found: the file is damaged, not missing.
  const std::string& source = engine.nets.sourceLabel;
  if (LoadedNetCount(engine.nets) < kNetCount && !source.empty() && !source.starts_with("built in"))
    text += ": damaged or cut short";
  text += "\n";
  text += "Search threads : " + std::to_string(engine.settings.Threads.load()) + "\n";
  if (searchParams.loaded)
    text += "Search params : " +
            (searchParams.description.empty() ? std::string("defaults") : searchParams.description) + "\n";
  // Values that made no sense for their parameter were not used; say which, by line.
  if (!searchParams.refused.empty()) text += "Search params refused : " + searchParams.refused + "\n";
  return text;
}

}  // namespace korvel
