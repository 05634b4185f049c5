/*
 * Gathers what is known of one position from two sources. For the opened collections it generates
 * the legal moves, looks the position's key up in each index and counts each occurrence under the
 * move whose place it carries. For the book it takes the listed moves and turns their values to
 * the side to move. Both lists end in a stable sort, so ties keep the order they were collected
 * in.
 */
#include "collections/explorer.h"

#include <algorithm>

#include "board/movegen.h"
#include "book/book_moves.h"

namespace korvel {

double PlayedMove::Score() const {
  const int decided = wins + draws + losses;
  // Three wins, two draws and one loss give (3 + 1) / 6, about 0.67.
  return decided == 0 ? -1.0 : (wins + 0.5 * draws) / decided;
}

PlayedHere MovesPlayedFrom(std::span<const Collection* const> collections, const Board& board) {
  PlayedHere here;
  MoveList legal;
  GenerateMoves(board, legal);
  // Counted by the move's place among the legal moves, which is what the index keeps.
  std::vector<PlayedMove> byPlace(static_cast<std::size_t>(legal.count));
  for (int i = 0; i < legal.count; ++i) byPlace[static_cast<std::size_t>(i)].move = legal.moves[i];
  const PositionKey key = KeyOf(board);
  const GameResult win = board.sideToMove == kBlack ? GameResult::kBlackWins : GameResult::kWhiteWins;
  for (const Collection* collection : collections) {
    for (const PositionOccurrence& at : collection->positions.Find(key)) {
      ++here.games;
      // This bound also keeps the subscript below inside byPlace.
      if (at.nextMove >= legal.count) {
        ++here.endedHere;
        continue;
      }
      PlayedMove& played = byPlace[at.nextMove];
      ++played.games;
      const std::optional<GameResult>& result = collection->games[at.game].entry.result;
      // The game has already been counted in played.games, which can therefore exceed wins + draws
      // + losses.
      if (!result) continue;
      if (*result == GameResult::kDraw)
        ++played.draws;
      else if (*result == win)
        ++played.wins;
      else
        ++played.losses;
    }
  }
  for (const PlayedMove& played : byPlace)
    if (played.games > 0) here.moves.push_back(played);
  std::stable_sort(here.moves.begin(), here.moves.end(),
                   [](const PlayedMove& a, const PlayedMove& b) { return a.games > b.games; });
  return here;
}

// With Black to move, a book value of 30 becomes -30, so the larger value is the better one for
// either side.
std::vector<BookChoice> BookChoices(const OpeningBook& book, const Board& board) {
  Move moves[kMaxMoves];
  int values[kMaxMoves];
  const int count = BookMoves(book, board, moves, values);
  std::vector<BookChoice> choices;
  // The book's values are from White's point of view.
  for (int i = 0; i < count; ++i)
    choices.push_back({moves[i], board.sideToMove == kWhite ? values[i] : -values[i]});
  std::stable_sort(choices.begin(), choices.end(),
                   [](const BookChoice& a, const BookChoice& b) { return a.value > b.value; });
  return choices;
}

}  // namespace korvel
