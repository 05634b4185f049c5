#include "game_records/game_record.h"

#include "board/apply_move.h"

namespace korvel {

void ResetGame(GameRecord& record) {
  Board start;
  SetStartPosition(start);
  StartGameFrom(record, start);
}

void StartGameFrom(GameRecord& record, const Board& start) {
  record.startPosition = start;
  record.moves[0] = kNoMove;
  record.moveEvals[0] = kNoEval;
  record.currentPly = 0;
  record.result.reset();
  record.tags = GameTags{};
  record.moveComments.clear();
  record.moveVariations.clear();
}

void AppendMove(GameRecord& record, Move move) {
  const int ply = record.currentPly;
  // The last slot must stay free for the terminating 0, so ply 2,047 stores nothing. A negative
  // ply can only come from a damaged record; storing at it would write outside the arrays.
  if (ply < 0 || ply > kMaxGameMoves - 1) return;
  record.moveEvals[ply] = kNoEval;
  if (record.moveComments.size() > static_cast<std::size_t>(ply)) record.moveComments.resize(ply);
  if (record.moveVariations.size() > static_cast<std::size_t>(ply)) record.moveVariations.resize(ply);
  record.moves[ply] = move;
  record.currentPly = ply + 1;
  record.moves[ply + 1] = kNoMove;
  record.result.reset();
  record.tags.termination.clear();
}

void ReplayGame(GameRecord& record, Board& board, std::span<std::uint64_t> keys) {
  board = record.startPosition;
  int played = 0;
  while (played < record.currentPly && played < kMaxGameMoves && record.moves[played] != kNoMove) {
    if (static_cast<std::size_t>(played) < keys.size()) keys[played] = board.hashKey;
    ApplyMove(board, record.moves[played]);
    ++played;
  }
  record.currentPly = played;
}

}  // namespace korvel
