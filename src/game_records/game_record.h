#pragma once
// One game: a start position, the moves played from it with an optional evaluation each, how
// far into the game the shown position lies, and the tags a player gave it. A value, copied and
// owned whole.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/game_end.h"
#include "board/move.h"

namespace korvel {

constexpr int kGameSlots = 2048;
constexpr int kMaxGameMoves = kGameSlots - 1;  // one slot always holds the terminating 0
constexpr std::int16_t kNoEval = -9999;

// The tags of a game a player sees and expects back: read from a loaded game and written again
// when it is saved. Empty when the game gave none.
struct GameTags {
  std::string event;
  std::string date;
  std::string black;
  std::string white;
  std::string gameType = {};  // "21" for English checkers
  // How the game ended (a resignation, a draw agreed, the rules' verdict): belongs to the result,
  // and goes with it when moves are cut or added.
  std::string termination = {};
  bool operator==(const GameTags&) const = default;
};

struct GameRecord {
  Board startPosition;
  Move moves[kGameSlots];              // recorded moves; the word after the last one is 0
  std::int16_t moveEvals[kGameSlots];  // evaluation noted for each move, kNoEval for none
  std::int32_t currentPly;             // moves from startPosition to the current position
  // How the game after its last recorded move ended: by the rules, a resignation or the Result
  // tag of the game as it was read. Nothing while the game goes on.
  std::optional<GameResult> result;
  GameTags tags;
  // The comment written after each move (a game analysis's evaluation and marks, or a loaded
  // game's own); none past the vector's end or where empty. Cut with the moves it follows.
  std::vector<std::string> moveComments;
  // The variations written after each move, each in its parentheses as the game's text had it:
  // moves that were not played, written back after the move's comment. Cut like the comments.
  std::vector<std::string> moveVariations;
};

// A game from the standard start position with no moves and no tags.
void ResetGame(GameRecord& record);

// A game from `start` with no moves and no tags.
void StartGameFrom(GameRecord& record, const Board& start);

// Records `move` at the current ply and cuts off any moves that followed it (and with them the
// result). Beyond 2,047 moves nothing is stored; the caller plays the move on its own board
// either way.
void AppendMove(GameRecord& record, Move move);

// Plays the recorded moves up to currentPly (or up to the terminating 0, whichever comes first)
// onto a copy of the start position, noting the key of each position before its move in `keys`
// (as far as `keys` reaches), and sets currentPly to the number of moves played.
void ReplayGame(GameRecord& record, Board& board, std::span<std::uint64_t> keys);

}  // namespace korvel
