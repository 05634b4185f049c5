#include "book_learning.h"

#include <algorithm>

#include "board/apply_move.h"

namespace korvel::tool {
namespace {

bool Lost(const PlayedGame& game, int side) {
  return game.result == (side == kBlack ? GameResult::kWhiteWins : GameResult::kBlackWins);
}

// The learned move of one pair, when `lost` lost for `side` and `held` did not.
bool Compare(const PlayedGame& lost, const PlayedGame& held, int side, LearnedMove& out) {
  const std::size_t common = std::min(lost.moves.size(), held.moves.size());
  Board position = lost.start;
  for (std::size_t i = 0; i < common; ++i) {
    if (lost.moves[i] != held.moves[i]) {
      if (position.sideToMove != side) return false;  // the winner chose otherwise first
      out.position = position;
      out.keep = held.moves[i];
      out.avoid = lost.moves[i];
      out.ply = static_cast<int>(i) + 1;
      return true;
    }
    ApplyMove(position, lost.moves[i]);
  }
  return false;  // one game is the start of the other: nothing to choose between
}

}  // namespace

std::vector<LearnedMove> FindLearnedMoves(const std::vector<PlayedGame>& games) {
  std::vector<LearnedMove> learned;
  std::vector<bool> paired(games.size(), false);
  for (std::size_t i = 0; i < games.size(); ++i) {
    if (paired[i]) continue;
    for (std::size_t j = i + 1; j < games.size(); ++j) {
      const PlayedGame& a = games[i];
      const PlayedGame& b = games[j];
      if (paired[j] || a.black != b.white || a.white != b.black || !(a.start == b.start)) continue;
      paired[i] = paired[j] = true;
      for (int side : {kBlack, kWhite}) {
        const bool lostA = Lost(a, side);
        if (lostA == Lost(b, side)) continue;
        LearnedMove move;
        if (Compare(lostA ? a : b, lostA ? b : a, side, move)) {
          move.lostGame = static_cast<int>(lostA ? i : j);
          move.heldGame = static_cast<int>(lostA ? j : i);
          learned.push_back(move);
        }
      }
      break;
    }
  }
  return learned;
}

bool AddLearnedMoves(OpeningBook& book, const std::vector<LearnedMove>& learned, int value) {
  for (const LearnedMove& move : learned) {
    const int towardsMover = move.position.sideToMove == kWhite ? value : -value;
    Board kept = move.position;
    ApplyMove(kept, move.keep);
    Board avoided = move.position;
    ApplyMove(avoided, move.avoid);
    if (AddBookPositionQuietly(book, kept.hashKey, towardsMover) == BookAddResult::kFull) return false;
    if (AddBookPositionQuietly(book, avoided.hashKey, -towardsMover) == BookAddResult::kFull) return false;
  }
  return true;
}

}  // namespace korvel::tool
