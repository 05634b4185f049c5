#pragma once
// The games of a PDN file as a list a player chooses from: number, players, result, event.
#include <cstddef>
#include <string_view>
#include <vector>

#include "game_records/game_record.h"

namespace korvel {

struct PdnGameEntry {
  int number;          // 1 for the file's first game
  GameTags tags;        // Event, Date, Black, White, ... as the game's tags give them
  std::optional<GameResult> result;  // as its Result tag or closing result gives it
  std::size_t offset;  // the game's text within the file's text
  std::size_t length;
  int line;  // the line, from 1, on which the game's text begins (its first non-blank character)
};

// The games of a file's text in file order (as SplitPdnGames cuts them), read for their tags only.
// A piece of text counts as a game when it holds a tag or a move-like word ("11-15", "15x22");
// so a file of other text lists no game. The moves are not checked here.
std::vector<PdnGameEntry> ListPdnGames(std::string_view text);

}  // namespace korvel
