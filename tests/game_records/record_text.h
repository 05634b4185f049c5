#pragma once
// Test helpers: the moves of a record as PDN move texts, and a record built from move texts.
#include <memory>
#include <ostream>
#include <string>

#include "board/movegen.h"
#include "game_records/game_record.h"
#include "game_records/pdn_move_text.h"

namespace korvel {

// Tags in test failures as text rather than bytes.
inline void PrintTo(const GameTags& tags, std::ostream* out) {
  *out << "{event \"" << tags.event << "\", date \"" << tags.date << "\", black \"" << tags.black << "\", white \""
       << tags.white << "\"}";
}

}  // namespace korvel

namespace korvel::testing {

// The recorded moves up to currentPly, each as PdnMoveText, separated by blanks.
inline std::string MovesText(const GameRecord& record) {
  std::string text;
  for (int i = 0; i < record.currentPly && record.moves[i] != kNoMove; ++i)
    text += (i ? " " : "") + PdnMoveText(record.moves[i]);
  return text;
}

// The legal move of `board` whose full PDN text is `text`, or kNoMove.
inline Move FindPdnMove(const Board& board, const std::string& text) {
  MoveList list;
  GenerateMoves(board, list);
  for (int i = 0; i < list.count; ++i)
    if (PdnMoveText(list.moves[i]) == text) return list.moves[i];
  return kNoMove;
}

// Game records are 12 KB; tests keep them on the heap.
inline std::unique_ptr<GameRecord> NewGame() {
  auto record = std::make_unique<GameRecord>();
  ResetGame(*record);
  return record;
}

}  // namespace korvel::testing
