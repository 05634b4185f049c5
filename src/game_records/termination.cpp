/*
 * Translates between the wording of a game's end and its enum values. Free text is searched for
 * fragments regardless of case, and the first match in a fixed order decides. The other two
 * functions give the fixed wording for each end.
 */
#include "game_records/termination.h"

#include <algorithm>
#include <cctype>

namespace korvel {

namespace {

bool Contains(std::string_view text, std::string_view word) {
  const auto lower = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  return std::search(text.begin(), text.end(), word.begin(), word.end(), lower) != text.end();
}

}  // namespace

// The texts of PlayersEndText must keep matching here: "time forfeit" is recognised by "forfeit",
// as it lacks "on time". Order matters too: "draw agreed on time" gives kAgreement.
PlayersEnd PlayersEndOf(std::string_view termination) {
  if (Contains(termination, "resign")) return PlayersEnd::kResignation;
  if (Contains(termination, "agree")) return PlayersEnd::kAgreement;
  // Not a bare "time": "the same position for the third time" is the rules' end.
  for (std::string_view word : {"forfeit", "on time", "flag"})
    if (Contains(termination, word)) return PlayersEnd::kTime;
  return PlayersEnd::kNone;
}

const char* PlayersEndText(PlayersEnd end) {
  switch (end) {
    case PlayersEnd::kResignation:
      return kTerminationResignation;
    case PlayersEnd::kAgreement:
      return kTerminationAgreement;
    case PlayersEnd::kTime:
      return kTerminationTime;
    case PlayersEnd::kUnsaid:  // the record's own words, if any, stay as they were
    case PlayersEnd::kNone:
      break;
  }
  return "";
}

// None of these texts may contain a fragment PlayersEndOf looks for, or a verdict of the rules
// would read back as a player's end.
std::string RulesEndText(const GameEnd& end) {
  switch (end.reason) {
    case GameEndReason::kNoMove:
      return "no legal moves";
    case GameEndReason::kRepetition:
      return "threefold repetition";
    case GameEndReason::kQuietPlies:
      return "80 plies without a capture or man move";
    case GameEndReason::kDatabase:
      return "endgame database";
    case GameEndReason::kPlyLimit:
      return "ply limit";
    case GameEndReason::kNone:
      break;
  }
  return {};
}

}  // namespace korvel
