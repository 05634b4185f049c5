#pragma once
// Games a tool read but could not use, counted by reason, and the summary text that reports
// them. The illegal-move count is always shown, in the words the tools have always printed
// ("3 skipped (illegal move)"); the other reasons follow only when they occurred, so a report on
// a sound collection reads as it always did.
#include <string>

#include "game_records/pdn_reader.h"

namespace korvel {

struct SkippedGames {
  long long illegalMove = 0;
  long long tooLong = 0;
  long long nulByte = 0;
  long long impossiblePosition = 0;

  void Count(PdnGameStatus status);
  long long Total() const { return illegalMove + tooLong + nulByte + impossiblePosition; }
};

// "1 skipped (illegal move)", then e.g. `separator` + "2 skipped (longer than 2047 moves)".
std::string SkippedGamesText(const SkippedGames& skipped, const char* separator);

}  // namespace korvel
