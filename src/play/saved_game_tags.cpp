/*
 * Fills only the empty tags of a copy of the game's own, and formats the computer's name and the
 * date as text that SaveFacts can carry.
 */
#include "play/saved_game_tags.h"

#include <cstdio>

#include "board/board.h"

namespace korvel {

GameTags TagsForSave(const GameTags& own, const SaveFacts& facts) {
  GameTags tags = own;
  if (tags.gameType.empty()) tags.gameType = kEnglishCheckersGameType;
  if (tags.date.empty()) tags.date = facts.date;
  // Each side is judged alone: kBothSides names the computer twice, a value matching neither gives
  // "Player" twice.
  const auto nameOf = [&](int side) {
    return facts.computerSide == side || facts.computerSide == kBothSides ? facts.computerName
                                                                          : std::string(kPlayerName);
  };
  if (tags.black.empty()) tags.black = nameOf(kBlack);
  if (tags.white.empty()) tags.white = nameOf(kWhite);
  return tags;
}

std::string ComputerPlayerName(int depthLimit, float secondsPerMove) {
  char text[64];
  // %g drops trailing zeros: limit 64 with 1.5f gives "Korvel (1.5 s a move)".
  if (depthLimit < 64)
    std::snprintf(text, sizeof text, "Korvel (depth %d)", depthLimit);
  else
    std::snprintf(text, sizeof text, "Korvel (%g s a move)", static_cast<double>(secondsPerMove));
  return text;
}

std::string PdnDate(int year, int month, int day) {
  char text[32];
  // Numbers are printed as given, so month must already count from 1.
  std::snprintf(text, sizeof text, "%04d.%02d.%02d", year, month, day);
  return text;
}

}  // namespace korvel
