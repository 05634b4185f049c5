#include "book_learning.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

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
  // Summed first: where pairs disagree their values cancel, and a position whose sum is 0 must
  // not reach the book at all, since adding a 0 moves a value one step towards 0 (the book's own
  // rule for the window's "value 0" key).
  std::vector<std::uint64_t> order;
  std::unordered_map<std::uint64_t, int> sums;
  auto add = [&](const Board& position, Move move, int change) {
    Board child = position;
    ApplyMove(child, move);
    auto [it, added] = sums.try_emplace(child.hashKey, 0);
    if (added) order.push_back(child.hashKey);
    it->second += change;
  };
  for (const LearnedMove& move : learned) {
    const int towardsMover = move.position.sideToMove == kWhite ? value : -value;
    add(move.position, move.keep, towardsMover);
    add(move.position, move.avoid, -towardsMover);
  }
  for (std::uint64_t key : order) {
    const int sum = sums[key];
    if (sum != 0 && AddBookPositionQuietly(book, key, sum) == BookAddResult::kFull) return false;
  }
  return true;
}

}  // namespace korvel::tool
