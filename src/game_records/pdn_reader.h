#pragma once
// Reading one game of English checkers from PDN text. Lenient about everything but the moves:
// unknown tags, move numbers, comments and stray words are skipped, while every move must match
// a legal move of the position reached so far.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "game_records/game_record.h"

namespace korvel {

// The longest text taken as one game from the clipboard. A game holds at most 2,047 moves, whose
// transcript is under 20,000 characters and under 100 KB with an evaluation comment on each move;
// a text longer than this is no game the record could hold, and is refused rather than cut.
inline constexpr std::size_t kMaxGameTextBytes = 1u << 20;

// The most of the comments after one move that a record keeps (an analysis comment is under 80).
inline constexpr std::size_t kMaxMoveCommentBytes = 1000;

// The most of the variations after one move that a record keeps; a variation is kept whole or not
// at all.
inline constexpr std::size_t kMaxMoveVariationBytes = 4000;

// Reads the game in `text` (which ends at its end or at a NUL) into `record`, from the standard
// start or from the last FEN tag, its Event, Date, Black, White, GameType and Termination tags into
// record.tags and its Result tag (or closing result) into record.result, and the comments after
// each move into record.moveComments. Variations in parentheses are passed over, their moves not played, and
// kept in record.moveVariations with the move before them. Stops at the first result token, "*" or
// unterminated tag or comment. Returns false at the first move that names no legal move; the record then
// holds the moves before it. A FEN tag that holds no possible position is passed over (ReadWholePdnGame
// reports it). `resultOut`, when given, is overwritten only by a recognised Result tag: 1.0 Black won, 0.0
// White won, 0.5 a draw.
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
  kImpossiblePosition,  // a FEN tag holds text that is no position, or a position no game reaches
};

// Text for the reason a game was skipped: "illegal move", "longer than 2047 moves", "NUL byte",
// "impossible position".
const char* SkipReason(PdnGameStatus status);

// A comment of a game's text, for a tool that writes the game again with all a player put into
// it: its body and the number of moves read before it (0: the game's own comment, before its
// first move).
struct PdnComment {
  int movesBefore;
  std::string body;
};

// Reads like ReadPdnGame, but stops with kTooLong at the first move that does not fit into the
// record, with kNulByte when reading runs into a NUL byte instead of a result token, "*" or the
// text's end, and with kImpossiblePosition at a FEN tag that ReadFen refuses (`positionProblem`
// then says why). `stopOffset` is where reading stopped: the offset of the move or tag at fault.
// `comments`, when given, gets every comment read, in order (a FEN tag starts the game again,
// and with it the comments).
PdnGameStatus ReadWholePdnGame(GameRecord& record, std::string_view text, double* resultOut,
                               std::size_t& stopOffset, std::string* positionProblem = nullptr,
                               std::vector<PdnComment>* comments = nullptr);
PdnGameStatus ReadWholePdnGame(GameRecord& record, std::string_view text, double* resultOut);

// Where and why ReadWholePdnGame stopped short, for a message: "line 4: move 3 (White's),
// \"22-17\", isn't legal", "line 2: the FEN tag holds no possible position (square 5 is named
// twice)". `text` begins on line `firstLine`. Empty for kRead.
std::string DescribePdnStop(PdnGameStatus status, const GameRecord& record, std::string_view text,
                            std::size_t stopOffset, std::string_view positionProblem, int firstLine = 1);

// The Event, Date, Black, White, GameType and Termination tags of a game's text, and in `result`,
// when given, what its Result tag says, without reading its moves (for a list of the games of a file).
GameTags ReadGameTags(std::string_view text, std::optional<GameResult>* result = nullptr);

// Finds the legal move of `board` named by two or more square numbers (from-square, then either
// the final or first landing square, or every landing square), plays it on `board` and appends
// it to `record`. False when a number is outside 1..32 or no legal move matches.
bool MatchPdnMove(GameRecord& record, std::span<const int> squares, Board& board);

}  // namespace korvel
