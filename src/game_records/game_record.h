#pragma once
// One game: a start position, the moves played from it with an optional evaluation each, and
// how far into the game the shown position lies. A plain value, copied and owned whole.
#include <cstdint>
#include <span>

#include "board/board.h"
#include "board/move.h"

namespace korvel {

constexpr int kGameSlots = 2048;
constexpr int kMaxGameMoves = kGameSlots - 1;  // one slot always holds the terminating 0
constexpr std::int16_t kNoEval = -9999;

// How the game ended, once the rules or the players say so; open while it goes on.
enum class RecordResult : std::uint8_t { kOpen, kBlackWins, kWhiteWins, kDraw };

struct GameRecord {
  Board startPosition;
  Move moves[kGameSlots];              // recorded moves; the word after the last one is 0
  std::int16_t moveEvals[kGameSlots];  // evaluation noted for each move, kNoEval for none
  std::int32_t currentPly;             // moves from startPosition to the current position
  RecordResult result;                 // of the game after its last recorded move
};

// A game from the standard start position with no moves.
void ResetGame(GameRecord& record);

// A game from `start` with no moves.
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
