/*
 * Tallies reading outcomes by reason and turns the tallies into one line of text, with the wording
 * of each reason taken from SkipReason.
 */
#include "game_records/skipped_games.h"

namespace korvel {

void SkippedGames::Count(PdnGameStatus status) {
  switch (status) {
    // A game that was read adds nothing, so callers may pass every status here.
    case PdnGameStatus::kRead:
      break;
    case PdnGameStatus::kIllegalMove:
      ++illegalMove;
      break;
    case PdnGameStatus::kTooLong:
      ++tooLong;
      break;
    case PdnGameStatus::kNulByte:
      ++nulByte;
      break;
    case PdnGameStatus::kImpossiblePosition:
      ++impossiblePosition;
      break;
  }
}

std::string SkippedGamesText(const SkippedGames& skipped, const char* separator) {
  auto part = [](long long count, PdnGameStatus reason) {
    return std::to_string(count) + " skipped (" + SkipReason(reason) + ")";
  };
  std::string text = part(skipped.illegalMove, PdnGameStatus::kIllegalMove);
  // With tooLong at 2, no other skips and ", " as separator, the text is "0 skipped (illegal
  // move), 2 skipped (longer than 2047 moves)".
  if (skipped.tooLong != 0) text += separator + part(skipped.tooLong, PdnGameStatus::kTooLong);
  if (skipped.nulByte != 0) text += separator + part(skipped.nulByte, PdnGameStatus::kNulByte);
  if (skipped.impossiblePosition != 0)
    text += separator + part(skipped.impossiblePosition, PdnGameStatus::kImpossiblePosition);
  return text;
}

}  // namespace korvel
