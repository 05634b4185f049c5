#include "endgame/egdb_driver.h"

#include "platform/dynamic_library.h"

namespace korvel {

EgdbEntryPoints LoadEgdbDriver(std::string_view libraryName) {
  // The library stays loaded once found: the records it returns point into its code.
  const DynamicLibrary library = DynamicLibrary::LoadFromSystemPath(libraryName);
  EgdbEntryPoints entry;
  auto* identify = reinterpret_cast<EgdbIdentifyFn>(library.Symbol("egdb_identify"));
  auto* open = reinterpret_cast<EgdbOpenFn>(library.Symbol("egdb_open"));
  if (identify != nullptr && open != nullptr) {
    entry.identify = identify;
    entry.open = open;
  }
  return entry;
}

}  // namespace korvel
