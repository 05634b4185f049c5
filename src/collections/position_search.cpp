/*
 * Looks a board up in a collection's position index and turns each stored occurrence into a hit
 * with a playable move. The colour-reversed key goes through the same helper, and its hits follow
 * the direct ones.
 */
#include "collections/position_search.h"

#include "board/movegen.h"

namespace korvel {
namespace {

void AddHits(const Collection& collection, const PositionKey& key, bool reversed,
             std::vector<PositionHit>& hits) {
  const std::span<const PositionOccurrence> found = collection.positions.Find(key);
  if (found.empty()) return;
  const Board board = BoardOf(key);
  // The moves of one position are generated once for all its games.
  MoveList legal;
  // Stored moves are indices into this generator's order, so a changed order would make an
  // existing index name the wrong moves.
  GenerateMoves(board, legal);
  for (const PositionOccurrence& at : found) {
    const Move next = at.nextMove < legal.count ? legal.moves[at.nextMove] : kNoMove;
    hits.push_back({at.game, at.ply, next, reversed});
  }
}

}  // namespace

std::vector<PositionHit> FindPosition(const Collection& collection, const Board& board, bool alsoReversed) {
  std::vector<PositionHit> hits;
  const PositionKey key = KeyOf(board);
  AddHits(collection, key, false, hits);
  const PositionKey reversedKey = ReversedColours(key);
  if (alsoReversed && reversedKey != key) AddHits(collection, reversedKey, true, hits);
  return hits;
}

}  // namespace korvel
