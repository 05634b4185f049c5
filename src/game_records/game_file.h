#pragma once
// Loading and saving the window's game as a PDN file (the Load Game and Save Game commands).
#include <string>

#include "game_records/game_record.h"

namespace korvel {

// Reads the file's first game into `record` and returns true, whatever the reading found (an
// illegal move leaves the moves before it). False, with `record` untouched, when the file
// cannot be read.
bool LoadGameFile(GameRecord& record, const std::string& path);

// Writes the game's transcript byte for byte (carriage-return line feeds, no final line end).
// False only when the file cannot be created.
bool SaveGameFile(const GameRecord& record, const std::string& path);

}  // namespace korvel
