#pragma once
// Reading one game of English checkers from PDN text. Lenient about everything but the moves:
// unknown tags, move numbers, comments and stray words are skipped, while every move must match
// a legal move of the position reached so far.
#include <cstddef>
#include <span>
#include <string_view>

#include "board/board.h"
#include "game_records/game_record.h"

namespace korvel {

// The longest text taken as one game from the clipboard. A game holds at most 2,047 moves, whose
// transcript is under 20,000 characters and under 100 KB with an evaluation comment on each move;
// a text longer than this is no game the record could hold, and is refused rather than cut.
inline constexpr std::size_t kMaxGameTextBytes = 1u << 20;

// Reads the game in `text` (which ends at its end or at a NUL) into `record`, from the standard
// start or from the last FEN tag. Stops at the first result token, "*" or unterminated tag or
// comment. Returns false at the first move that names no legal move; the record then holds the
// moves before it. `resultOut`, when given, is overwritten only by a recognised Result tag:
// 1.0 Black won, 0.0 White won, 0.5 a draw.
bool ReadPdnGame(GameRecord& record, std::string_view text, double* resultOut);

// The same, also telling where reading stopped: the offset of the illegal move's token, of the
// result token, "*" or unterminated tag or comment that ended the game, or the text's length.
bool ReadPdnGame(GameRecord& record, std::string_view text, double* resultOut, std::size_t& stopOffset);

// How a game read by the training tools came out. Those tools must not take a game they cannot
// hold whole: one longer than the record would be cut without notice, and a NUL byte inside the
// game text (a damaged file) would silently end it early.
enum class PdnGameStatus {
  kRead,         // every move read and stored
  kIllegalMove,  // a move names no legal move
  kTooLong,      // more moves than the record holds (2,047)
  kNulByte,      // the game text holds a NUL byte before the game ends
};

// Text for the reason a game was skipped: "illegal move", "longer than 2047 moves", "NUL byte".
const char* SkipReason(PdnGameStatus status);

// Reads like ReadPdnGame, but stops with kTooLong at the first move that does not fit into the
// record, and with kNulByte when reading runs into a NUL byte instead of a result token, "*" or
// the text's end. `stopOffset` is where reading stopped.
PdnGameStatus ReadWholePdnGame(GameRecord& record, std::string_view text, double* resultOut,
                               std::size_t& stopOffset);
PdnGameStatus ReadWholePdnGame(GameRecord& record, std::string_view text, double* resultOut);

// Finds the legal move of `board` named by two or more square numbers (from-square, then either
// the final or first landing square, or every landing square), plays it on `board` and appends
// it to `record`. False when a number is outside 1..32 or no legal move matches.
bool MatchPdnMove(GameRecord& record, std::span<const int> squares, Board& board);

}  // namespace korvel
