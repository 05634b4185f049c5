#pragma once
// The ladder of levels the computer plays at, from one a person who has just learnt the rules can
// beat to the full engine. A level is a recipe of the search (search_request.h): a depth or node
// budget, a shorter look at captures, noise on the evaluation, a choice among the near-best
// moves, and at the low end careless moves. Each has a name, a place on the ladder and a rating
// relative to level 1, measured by tools/ladder/ladder (docs/levels.md): no human scale is claimed.
#include <cstdint>
#include <span>
#include <string>

#include "search/search_request.h"

namespace korvel {

struct Level {
  int number = 0;  // 1 to LevelCount(), bottom to top
  const char* name = "";
  // The top of the ladder is the full engine under the limits the player chose (depth, time per
  // move or the game clock); every other level plays by its own recipe on one thread.
  bool fullEngine = false;
  int depth = 64;
  std::uint64_t nodes = 0;  // 0: no node budget
  SearchStyle style;
  bool book = false;  // plays the opening book's moves when the book is on
  int rating = 0;     // relative to level 1 on the ladder's own scale (level 1 is 0)
  // Half the width of the rating's 95% interval: the steps' intervals from level 1 up, added in
  // quadrature.
  int ratingError = 0;
};

std::span<const Level> Ladder();
int LevelCount();
// The level with `number`, clamped to the ladder.
const Level& LevelAt(int number);

// The level's recipe applied to a request that carries the player's limits (and clock): the
// level's depth and node budget within them, its style with `seed`, one thread, an empty table.
// The full engine leaves the request as it is.
void ApplyLevel(const Level& level, std::uint64_t seed, SearchRequest& request);

// The recipe in words: "depth 2, noise 30, choice within 50 (spread 20), careless 6.0%".
std::string LevelRecipeText(const Level& level);

// "Korvel level 3", the computer's name in a saved game.
std::string LevelPlayerName(const Level& level);
// Reads a player name written by LevelPlayerName; 0 when it names no level.
int LevelFromPlayerName(const std::string& name);

}  // namespace korvel
