#pragma once
// How a game ended, as its Termination tag says it: a resignation, a draw agreed, a flag fallen,
// or the rules' verdict on its last position. The game's result says who won; this says why.
#include <string>
#include <string_view>

#include "board/game_end.h"

namespace korvel {

inline constexpr const char* kTerminationResignation = "resignation";
inline constexpr const char* kTerminationAgreement = "draw by agreement";
inline constexpr const char* kTerminationTime = "time forfeit";

// The ends a player (or the clock) makes, which no position shows. kUnsaid: a game whose record
// gives a result that neither its last position nor its Termination tag explains (another
// program's file, a Termination such as "adjudication"): it ended there, how is not said.
enum class PlayersEnd { kNone, kResignation, kAgreement, kTime, kUnsaid };

// What a Termination tag's value tells of a players' end: read loosely ("Red resigned", "White
// resigns", "agreed draw", "lost on time"), so that other programs' words are understood too;
// kNone for any other text (the rules' own words, "normal", nothing).
PlayersEnd PlayersEndOf(std::string_view termination);

// The Termination text of a players' end ("resignation", "draw by agreement", "time forfeit");
// empty for kNone.
const char* PlayersEndText(PlayersEnd end);

// The Termination text of the rules' verdict: "no legal moves", "threefold repetition", "80 plies
// without a capture or man move", "endgame database", "ply limit"; empty while the game goes on.
std::string RulesEndText(const GameEnd& end);

}  // namespace korvel
