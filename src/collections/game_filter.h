#pragma once
// Choosing and ordering the games of a collection as its window lists them: by player, event,
// date, result and any text of the game, sorted by any column.
#include <cstdint>
#include <string>
#include <vector>

#include "collections/collection.h"

namespace korvel {

enum class ResultChoice { kAny, kBlackWins, kWhiteWins, kDraw, kNoResult, kRefused };

// Each part left empty (or kAny) lets every game through; the text parts match anywhere in their
// field, whatever the case of the letters.
struct GameFilter {
  std::string player;  // the Black or the White tag
  std::string event;
  std::string date;  // "1946" finds every game whose date holds it
  ResultChoice result = ResultChoice::kAny;
  std::string text;  // anywhere in the game's text: tags, moves, comments
  bool LetsAllThrough() const;
};

bool GameMatches(const Collection& collection, std::uint32_t game, const GameFilter& filter);

// The games of `among` that match, in the order given.
std::vector<std::uint32_t> FilterGames(const Collection& collection, const std::vector<std::uint32_t>& among,
                                       const GameFilter& filter);

// Every game of the collection, in file order.
std::vector<std::uint32_t> AllGames(const Collection& collection);

enum class GameColumn { kNumber, kBlack, kWhite, kResult, kEvent, kDate, kMoves };

// Sorts `games` by the column (games that compare equal stay in file order); text compares
// without regard to the case of the letters, results as Black's wins, draws, White's wins, none.
void SortGames(const Collection& collection, std::vector<std::uint32_t>& games, GameColumn column,
               bool descending);

}  // namespace korvel
