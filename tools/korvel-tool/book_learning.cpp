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

// The learned move of one pair, when `worse` went worse for `side` than `better`.
bool Compare(const PlayedGame& worse, const PlayedGame& better, int side, LearnedMove& out) {
  const std::size_t common = std::min(worse.moves.size(), better.moves.size());
  Board position = worse.start;
  for (std::size_t i = 0; i < common; ++i) {
    if (worse.moves[i] != better.moves[i]) {
      if (position.sideToMove != side) return false;  // the other side chose otherwise first
      out.position = position;
      out.keep = better.moves[i];
      out.avoid = worse.moves[i];
      out.ply = static_cast<int>(i) + 1;
      return true;
    }
    ApplyMove(position, worse.moves[i]);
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
    const std::size_t worse = pointsA < pointsB ? a : b;
    const std::size_t better = pointsA < pointsB ? b : a;
    LearnedMove move;
    if (Compare(games[worse], games[better], side, move)) {
      move.worseGame = static_cast<int>(worse);
      move.betterGame = static_cast<int>(better);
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
  if (rule.everyTwo) {
    for (std::size_t i = 0; i < games.size(); ++i)
      for (std::size_t j = i + 1; j < games.size(); ++j)
        if (SameOpening(games[i], games[j], rule.openingPlies))
          ComparePair(games, i, j, rule.winsTeach, learned);
    return learned;
  }
  // One match: each game with the first later one that has the same start and the colours swapped.
  std::vector<bool> paired(games.size(), false);
  for (std::size_t i = 0; i < games.size(); ++i) {
    if (paired[i]) continue;
    for (std::size_t j = i + 1; j < games.size(); ++j) {
      const PlayedGame& a = games[i];
      const PlayedGame& b = games[j];
      if (paired[j] || !(a.start == b.start) || a.black != b.white || a.white != b.black) continue;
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
