/*
 * Narrows and orders lists of game numbers, while the games themselves stay where they are in the
 * collection. FilterGames makes the filter's texts ready once and then tests each game, the cheap
 * check of the result first and the search through the whole game text last. SortGames puts the
 * numbers in file order before it sorts them by a column, which settles the ties.
 */
#include "collections/game_filter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace korvel {
namespace {

// The cast is needed because std::tolower is undefined for a negative char, which a byte above 127
// is where char is signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string LowerCase(std::string text) {
  for (char& c : text) c = Lower(c);
  return text;
}

// Looks for a text anywhere in a field, whatever the case of its letters. A free text is looked
// for through the whole text of the collection, hundreds of megabytes, so the window moves on by
// the byte under its last place (Horspool's rule), with the table of how far made once per
// filter rather than once per game.
class CaseFreeText {
 public:
  explicit CaseFreeText(const std::string& text) : needle_(LowerCase(text)) {
    const std::size_t n = needle_.size();
    skip_.fill(std::max<std::size_t>(n, 1));
    // The last byte is left out, since its distance would be 0 and the window would stand still.
    // Later places overwrite earlier ones, so the shortest distance wins: "event" gives e 2, v 3,
    // n 1, and 5 for the rest, t among them.
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(needle_[i]);
      skip_[c] = n - 1 - i;
      // In looks up the field's byte as it stands, so both cases of a letter need the same
      // distance.
      skip_[static_cast<unsigned char>(std::toupper(c))] = n - 1 - i;
    }
  }

  bool In(std::string_view field) const {
    const std::size_t n = needle_.size();
    if (n == 0) return true;
    for (std::size_t at = 0; at + n <= field.size();
         at += skip_[static_cast<unsigned char>(field[at + n - 1])]) {
      // Compares from the window's end backwards; i reaches 0 when every place has matched.
      std::size_t i = n;
      while (i > 0 && Lower(field[at + i - 1]) == needle_[i - 1]) --i;
      if (i == 0) return true;
    }
    return false;
  }

 private:
  std::string needle_;
  std::array<std::size_t, 256> skip_{};
};

// A filter's texts, made ready once for a pass over many games.
struct Lowered {
  CaseFreeText player, event, date, text;
};

Lowered LowerCaseOf(const GameFilter& filter) {
  return {CaseFreeText(filter.player), CaseFreeText(filter.event), CaseFreeText(filter.date),
          CaseFreeText(filter.text)};
}

// kNoResult looks at the result alone, so a refused game that carries no result passes it too.
bool ResultMatches(const CollectionGame& game, ResultChoice choice) {
  const std::optional<GameResult>& result = game.entry.result;
  switch (choice) {
    case ResultChoice::kAny:
      return true;
    case ResultChoice::kBlackWins:
      return result == GameResult::kBlackWins;
    case ResultChoice::kWhiteWins:
      return result == GameResult::kWhiteWins;
    case ResultChoice::kDraw:
      return result == GameResult::kDraw;
    case ResultChoice::kNoResult:
      return !result;
    case ResultChoice::kRefused:
      return game.Refused();
  }
  return true;
}

int ResultRank(const std::optional<GameResult>& result) {
  if (!result) return 3;
  return *result == GameResult::kBlackWins ? 0 : *result == GameResult::kDraw ? 1 : 2;
}

// Compares byte by byte after lowering; when one text is the beginning of the other, the shorter
// comes first, as "Open" before "Open B".
int CompareText(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = Lower(a[i]), y = Lower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int Compare(const CollectionGame& a, const CollectionGame& b, GameColumn column) {
  switch (column) {
    case GameColumn::kNumber:
      return 0;  // file order, which the stable sort keeps
    case GameColumn::kBlack:
      return CompareText(a.entry.tags.black, b.entry.tags.black);
    case GameColumn::kWhite:
      return CompareText(a.entry.tags.white, b.entry.tags.white);
    case GameColumn::kResult:
      return ResultRank(a.entry.result) - ResultRank(b.entry.result);
    case GameColumn::kEvent:
      return CompareText(a.entry.tags.event, b.entry.tags.event);
    case GameColumn::kDate:
      return CompareText(a.entry.tags.date, b.entry.tags.date);
    case GameColumn::kMoves:
      // Both counts are 16 bits wide and are subtracted as int, so the difference cannot wrap.
      return a.reading.plies - b.reading.plies;
  }
  return 0;
}

}  // namespace

bool GameFilter::LetsAllThrough() const {
  return player.empty() && event.empty() && date.empty() && result == ResultChoice::kAny && text.empty();
}

namespace {

// The number must be below collection.games.size(), which is not checked here. The player's text
// may stand in either tag; the other parts must all hold.
bool Matches(const Collection& collection, std::uint32_t game, const GameFilter& filter,
             const Lowered& lowered) {
  const CollectionGame& at = collection.games[game];
  const GameTags& tags = at.entry.tags;
  if (!ResultMatches(at, filter.result)) return false;
  if (!lowered.player.In(tags.black) && !lowered.player.In(tags.white)) return false;
  return lowered.event.In(tags.event) && lowered.date.In(tags.date) &&
         lowered.text.In(collection.GameText(game));
}

}  // namespace

// Makes the four search tables anew on each call, so FilterGames is the one to use for a pass over
// many games.
bool GameMatches(const Collection& collection, std::uint32_t game, const GameFilter& filter) {
  return Matches(collection, game, filter, LowerCaseOf(filter));
}

std::vector<std::uint32_t> FilterGames(const Collection& collection, const std::vector<std::uint32_t>& among,
                                       const GameFilter& filter) {
  if (filter.LetsAllThrough()) return among;
  const Lowered lowered = LowerCaseOf(filter);
  std::vector<std::uint32_t> kept;
  for (const std::uint32_t game : among)
    if (Matches(collection, game, filter, lowered)) kept.push_back(game);
  return kept;
}

std::vector<std::uint32_t> AllGames(const Collection& collection) {
  std::vector<std::uint32_t> games(collection.games.size());
  for (std::uint32_t g = 0; g < games.size(); ++g) games[g] = g;
  return games;
}

void SortGames(const Collection& collection, std::vector<std::uint32_t>& games, GameColumn column,
               bool descending) {
  // The list may arrive in the order of an earlier sort, so it is first brought back to file order
  // for the stable sort to keep. Games 0, 1 and 2 with 40, 30 and 40 plies, sorted by kMoves
  // descending, become 0, 2, 1.
  std::sort(games.begin(), games.end());
  std::stable_sort(games.begin(), games.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int order = Compare(collection.games[a], collection.games[b], column);
    // Compare calls all games equal in this column, so the numbers are compared directly and
    // descending does reverse the file order.
    if (column == GameColumn::kNumber) return descending ? a > b : a < b;
    return descending ? order > 0 : order < 0;
  });
}

}  // namespace korvel
