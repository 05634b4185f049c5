#pragma once
// The transcript of a game as short PDN text with carriage-return line-feed line ends: what Copy
// Transcript puts on the clipboard and Save Game writes to a file.
#include <string>

#include "game_records/game_record.h"

namespace korvel {

// The standard start position as WriteFen writes it; a transcript from it needs no FEN tag.
inline constexpr const char* kStartPositionFen =
    "B:W24,23,22,21,28,27,26,25,32,31,30,29:B4,3,2,1,8,7,6,5,12,11,10,9.";

// The result of the game up to currentPly: "0-1" or "1-0" when the side to move there has no
// move, else the record's result when the transcript holds the whole game, else "*".
std::string GameResultText(const GameRecord& record);

// The tags (Event, the game's own or "Korvel Checkers 2.4 avx2 game"; GameType, Date, Black and
// White when the game has them; Result always; Termination when the game has it and the result is
// not "*"; SetUp and FEN when the game does not start from the standard position), then the moves up to currentPly six full moves to a line (one to a line when moves
// carry comments, each in braces after its move), then the result (no final line end). A game
// that starts with White to move begins "1... ".
std::string WriteTranscript(const GameRecord& record);

}  // namespace korvel
