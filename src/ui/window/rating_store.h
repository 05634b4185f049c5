#pragma once
// The player's results against the levels, kept in the window's settings store (group
// "rating"): one "wins-draws-losses" value per level and the last results as "3W 3W 2L". Every
// value is checked when read: a damaged or out-of-range count gives 0 for that level, an entry
// of the recent list that does not read is dropped, and a store that cannot be read gives an
// empty record.
#include "play/player_rating.h"

class QSettings;

namespace korvel {

// Reads the results of levels 1 to `levels`.
PlayerResults LoadPlayerResults(QSettings& store, int levels);
// Writes them and flushes the store; false when it could not be written.
bool SavePlayerResults(QSettings& store, const PlayerResults& results);

}  // namespace korvel
