#pragma once
// The games of a match as PDN: Event, Round, Black, White, Result, Opening and Termination tags
// (and TimeControl on a game clock),
// then the moves from the standard start position, ballot included.
#include <cstdio>
#include <string>

#include "ballots.h"
#include "match_game.h"

namespace korvel::tool {

struct MatchGameRecord {
  int round = 0;  // 1-based game number
  const Ballot* ballot = nullptr;
  std::string blackName, whiteName;
  std::string timeControl;  // "60+1" on a game clock, else empty (no tag)
  GameOutcome outcome;
};

// Writes one game and an empty line after it. The stream is not checked here.
void WriteMatchGame(std::FILE* stream, const std::string& event, const MatchGameRecord& game);

}  // namespace korvel::tool
