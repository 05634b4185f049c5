#pragma once
// Loading and saving the window's game as a PDN file (the Load Game and Save Game commands).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game_records/game_list.h"
#include "game_records/game_record.h"

namespace korvel {

// The largest file Load Game reads: far more than any game (2,047 moves with a comment each are
// under 100 KB) and than most collections, and still a bounded wait for the window.
inline constexpr std::size_t kMaxGameFileBytes = 64u << 20;

// A PDN file read whole, with the list of its games.
struct GameFileContents {
  std::string path;
  std::string text;
  std::vector<PdnGameEntry> games;  // never empty once opened
};

// Reads the file and lists its games. False, with `message` saying which fault and where, when it
// is no regular file or cannot be read ("Couldn't read <path>: it is a folder, not a file"), or
// holds no PDN game ("Couldn't load <path>: it holds no PDN game" or "...: line 3 holds a NUL
// byte, so it is no PDN text").
bool OpenGameFile(const std::string& path, GameFileContents& file, std::string& message);

// Reads game `index` of an opened file into `record` (its moves, start position and tags). Only a
// game that reads whole is taken: an illegal move, a FEN tag with no possible position or more
// than 2,047 moves leaves `record` as it was, with `message` such as "Couldn't load <path>: game 2,
// line 14: move 7 (White's), \"22-17\", isn't legal".
bool ReadGameOfFile(const GameFileContents& file, std::size_t index, GameRecord& record, std::string& message);

// The legal beginning of a game that stops at a move that isn't legal: `record` gets its start
// position, tags and the moves before that one, without the result (and Termination), since the
// game did not end there. False, with `record` as it was, for a game that reads whole or stops for
// another reason (an impossible position, a NUL byte, more moves than a record holds).
bool ReadLegalPartOfGame(std::string_view text, GameRecord& record);
bool ReadLegalPartOfGame(const GameFileContents& file, std::size_t index, GameRecord& record);

// OpenGameFile, then ReadGameOfFile of its first game.
bool LoadGameFile(GameRecord& record, const std::string& path, std::string& message);

// Writes the game's transcript byte for byte (carriage-return line feeds, no final line end)
// beside the file and puts it in the file's place only once every byte is written and closed.
// False, with the file as it was, when any of that fails (a full disk, a missing folder), and
// for a path that names something other than a file (a folder, a pipe, a device).
bool SaveGameFile(const GameRecord& record, const std::string& path);

// The path a chosen save name stands for: with ".pdn" added when its file name has no extension.
std::string WithPdnExtension(const std::string& path);

}  // namespace korvel
