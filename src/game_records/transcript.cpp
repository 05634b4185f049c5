#include "game_records/transcript.h"

#include "board/fen.h"
#include "game_records/pdn_move_text.h"
#include "settings/program_name.h"

namespace korvel {

std::string WriteTranscript(const GameRecord& record) {
  std::string text = "[Event \"";
  text += kProgramBanner;
  text += " game\"]\r\n";
  const std::string fen = WriteFen(record.startPosition);
  if (fen != kStartPositionFen) text += "[SetUp \"1\"]\r\n[FEN \"" + fen + "\"]\r\n";
  // Numbering counts two plies per number from the first move, whichever side made it.
  int i = 0;
  for (; i < record.currentPly && i < kMaxGameMoves && record.moves[i] != kNoMove; ++i) {
    if (i % 2 == 0) text += std::to_string(i / 2 + 1) + ". ";
    text += PdnMoveText(record.moves[i]) + " ";
    if ((i + 1) % 12 == 0) text += "\r\n";
  }
  // The result belongs to the whole game: a transcript that stops before its end leaves it open.
  const bool whole = i == kMaxGameMoves || record.moves[i] == kNoMove;
  switch (whole ? record.result : RecordResult::kOpen) {
    case RecordResult::kBlackWins:
      text += "1-0";
      break;
    case RecordResult::kWhiteWins:
      text += "0-1";
      break;
    case RecordResult::kDraw:
      text += "1/2-1/2";
      break;
    default:
      text += "*";
      break;
  }
  return text;
}

}  // namespace korvel
