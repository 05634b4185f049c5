#pragma once
// Loading and saving the window's game as a PDN file (the Load Game and Save Game commands).
#include <cstddef>
#include <string>

#include "game_records/game_record.h"

namespace korvel {

// The largest file Load Game reads: far more than any game (2,047 moves with a comment each are
// under 100 KB), and still a bounded wait for the window.
inline constexpr std::size_t kMaxGameFileBytes = 64u << 20;

// Reads the file's first game into `record` and returns true, whatever the reading found (an
// illegal move leaves the moves before it). False, with `record` untouched and `problem` saying
// why in words that follow the path ("is a folder, not a file"), when the file is no regular
// file, is larger than kMaxGameFileBytes or cannot be read.
bool LoadGameFile(GameRecord& record, const std::string& path, std::string& problem);

// Writes the game's transcript byte for byte (carriage-return line feeds, no final line end)
// beside the file and puts it in the file's place only once every byte is written and closed.
// False, with the file as it was, when any of that fails (a full disk, a missing folder), and
// for a path that names something other than a file (a folder, a pipe, a device).
bool SaveGameFile(const GameRecord& record, const std::string& path);

}  // namespace korvel
