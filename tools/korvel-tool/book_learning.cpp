#include "book_learning.h"

#include <algorithm>

#include "board/apply_move.h"

namespace korvel::tool {
namespace {

// 2 for a win of `side`, 1 for a draw, 0 for a loss.
int Points(const PlayedGame& game, int side) {
  if (game.result == GameResult::kDraw) return 1;
  return game.result == (side == kBlack ? GameResult::kBlackWins : GameResult::kWhiteWins) ? 2 : 0;
}

// The learned move of one pair, when `lost` went worse for `side` than `held`.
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

// Learns from the one pair (a, b) for each colour that lost exactly one of the two games, or with
// `winsTeach` for each colour whose results in the two differ.
void ComparePair(const std::vector<PlayedGame>& games, std::size_t a, std::size_t b, bool winsTeach,
                 std::vector<LearnedMove>& learned) {
  for (int side : {kBlack, kWhite}) {
    const int pointsA = Points(games[a], side);
    const int pointsB = Points(games[b], side);
    const bool differ = winsTeach ? pointsA != pointsB : (pointsA == 0) != (pointsB == 0);
    if (!differ) continue;
    const std::size_t lost = pointsA < pointsB ? a : b;
    const std::size_t held = pointsA < pointsB ? b : a;
    LearnedMove move;
    if (Compare(games[lost], games[held], side, move)) {
      move.worseGame = static_cast<int>(lost);
      move.betterGame = static_cast<int>(held);
      learned.push_back(move);
    }
  }
}

bool SameOpening(const PlayedGame& a, const PlayedGame& b, int openingPlies) {
  const auto plies = static_cast<std::size_t>(openingPlies);
  if (!(a.start == b.start)) return false;
  if (a.moves.size() < plies || b.moves.size() < plies) return false;
  return std::equal(a.moves.begin(), a.moves.begin() + openingPlies, b.moves.begin());
}

}  // namespace

std::vector<LearnedMove> FindLearnedMoves(const std::vector<PlayedGame>& games, LearningRule rule) {
  std::vector<LearnedMove> learned;
  std::vector<bool> paired(games.size(), false);
  for (std::size_t i = 0; i < games.size(); ++i) {
    if (paired[i]) continue;
    for (std::size_t j = i + 1; j < games.size(); ++j) {
      const PlayedGame& a = games[i];
      const PlayedGame& b = games[j];
      if (rule.everyTwo) {
        if (SameOpening(a, b, rule.openingPlies)) ComparePair(games, i, j, rule.winsTeach, learned);
        continue;
      }
      if (!(a.start == b.start) || paired[j] || a.black != b.white || a.white != b.black) continue;
      paired[i] = paired[j] = true;
      ComparePair(games, i, j, rule.winsTeach, learned);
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
