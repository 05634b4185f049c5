#pragma once
// The tags a game saved from the window carries, so that other PDN readers know what it is and
// who played it: GameType "21" (English checkers), the Date, and Black and White: the player, or
// the computer with the level it played at. A game that came with tags of its own keeps them.
#include <string>

#include "game_records/game_record.h"

namespace korvel {

inline constexpr const char* kEnglishCheckersGameType = "21";
inline constexpr const char* kPlayerName = "Player";
inline constexpr int kBothSides = 3;  // the computer played itself

// Who played the game being saved and when.
struct SaveFacts {
  int computerSide = 2;      // kBlack, kWhite, kBothSides, or any other value for neither
  std::string computerName;  // "Korvel (depth 8)"
  std::string date;          // "2024.05.31"
};

// `own`, with what it lacks filled in from `facts`.
GameTags TagsForSave(const GameTags& own, const SaveFacts& facts);

// The computer as a saved game names it by the limits it played under: "Korvel (depth 8)" when a
// depth below the full 64 plies bounds it, else "Korvel (1 s a move)".
std::string ComputerPlayerName(int depthLimit, float secondsPerMove);

// A date as PDN writes it: "2024.05.31".
std::string PdnDate(int year, int month, int day);

}  // namespace korvel
