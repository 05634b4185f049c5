#pragma once
// The transcript of a game as short PDN text with carriage-return line-feed line ends: what Copy
// Transcript puts on the clipboard and Save Game writes to a file.
#include <string>

#include "game_records/game_record.h"

namespace korvel {

// The standard start position as WriteFen writes it; a transcript from it needs no FEN tag.
inline constexpr const char* kStartPositionFen =
    "B:W24,23,22,21,28,27,26,25,32,31,30,29:B4,3,2,1,8,7,6,5,12,11,10,9.";

// An Event tag, SetUp and FEN tags when the game does not start from the standard position, the
// moves up to currentPly six full moves to a line, and the result ("*" while the game is open or
// the transcript stops before its end; no final line end).
std::string WriteTranscript(const GameRecord& record);

}  // namespace korvel
