#include "build_book_tree.h"

#include <algorithm>
#include <unordered_set>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "board/score.h"

namespace korvel::tool {
namespace {

// A side without a move has lost; the value a search gives a loss on the spot.
constexpr int kLostHere = LossAt(2);

// Minimax never needs to go deeper than the tree, but the tree is a graph: a king shuffling back
// and forth can bring a position back. Past this depth a position counts by its own score.
constexpr int kMaxValueDepth = 256;

}  // namespace

BookTree::BookTree(const BookTreeSettings& settings, std::vector<Board> roots) : settings_(settings) {
  for (const Board& root : roots) {
    if (nodes_.count(root.hashKey)) continue;  // two ballots can reach one position
    nodes_[root.hashKey].board = root;
    roots_.push_back(root.hashKey);
  }
}

int BookTree::Value(std::uint64_t key, std::unordered_map<std::uint64_t, int>& memo, int depth) const {
  if (const auto known = memo.find(key); known != memo.end()) return known->second;
  const auto found = nodes_.find(key);
  const Node* node = found == nodes_.end() ? nullptr : &found->second;
  int value = 0;
  if (node && node->expanded && node->children.empty()) {
    value = WhiteView(kLostHere, node->board.sideToMove);
  } else if (node && node->expanded && depth < kMaxValueDepth) {
    const bool white = node->board.sideToMove == kWhite;
    value = white ? -kLargestScore : kLargestScore;
    for (const std::uint64_t child : node->children) {
      const int v = Value(child, memo, depth + 1);
      value = white ? std::max(value, v) : std::min(value, v);
    }
  } else if (const auto score = scores_.find(key); score != scores_.end() && node) {
    value = WhiteView(score->second, node->board.sideToMove);
  }
  memo[key] = value;
  return value;
}

std::vector<BookTree::KeptMove> BookTree::Kept(const Node& node,
                                               std::unordered_map<std::uint64_t, int>& memo) const {
  const bool white = node.board.sideToMove == kWhite;
  std::vector<std::pair<int, std::size_t>> ranked;  // value for the mover, move index
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    const int v = Value(node.children[i], memo, 0);
    ranked.push_back({white ? v : -v, i});
  }
  // Best first; equal values keep the order of move generation.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<KeptMove> kept;
  for (const auto& [value, index] : ranked) {
    if (static_cast<int>(kept.size()) >= settings_.width || value < ranked[0].first - settings_.keep) break;
    kept.push_back({node.children[index], value >= ranked[0].first - settings_.near ? 2 : 1});
  }
  return kept;
}

std::vector<std::pair<std::uint64_t, int>> BookTree::Lines(
    std::unordered_map<std::uint64_t, int>& memo) const {
  std::vector<std::pair<std::uint64_t, int>> lines;
  std::unordered_set<std::uint64_t> seen;
  for (const std::uint64_t root : roots_) {
    seen.insert(root);
    lines.push_back({root, 0});
  }
  // Breadth first: a position reached along two lines counts at the fewer plies.
  for (std::size_t next = 0; next < lines.size(); ++next) {
    const auto [key, ply] = lines[next];
    const Node& node = nodes_.at(key);
    if (!node.expanded) continue;
    for (const KeptMove& move : Kept(node, memo))
      if (seen.insert(move.child).second) lines.push_back({move.child, ply + 1});
  }
  return lines;
}

std::vector<std::uint64_t> BookTree::NextLevel() const {
  std::unordered_map<std::uint64_t, int> memo;
  std::vector<std::uint64_t> level;
  int levelPly = -1;
  for (const auto& [key, ply] : Lines(memo)) {  // in order of plies
    if (nodes_.at(key).expanded || ply >= settings_.plies) continue;
    if (levelPly < 0) levelPly = ply;
    if (ply != levelPly) break;
    level.push_back(key);
  }
  return level;
}

BookTree::Plan BookTree::PlanExpansion(std::uint64_t key) const {
  // The position is expanded, and with it every position its moves lead to where the side to move
  // has a single move: the engine plays a lone move after a shallow search, so its score there
  // would be a depth-2 guess. Such a position takes the value of the line it forces instead.
  Plan plan;
  std::unordered_set<std::uint64_t> planned;
  const auto planExpansion = [&](const Board& board) {
    const auto node = nodes_.find(board.hashKey);
    if (node != nodes_.end() && node->second.expanded) return;
    if (planned.insert(board.hashKey).second) plan.steps.push_back({board, {}, {}});
  };
  std::unordered_set<std::uint64_t> asked;
  planExpansion(nodes_.at(key).board);
  for (std::size_t next = 0; next < plan.steps.size(); ++next) {  // steps grow as forced lines are found
    const Board board = plan.steps[next].board;
    MoveList list;
    GenerateMoves(board, list);
    std::vector<Board> children;
    for (int i = 0; i < list.count; ++i) {
      Board child = board;
      ApplyMove(child, list.moves[i]);
      children.push_back(child);
      MoveList replies;
      GenerateMoves(child, replies);
      if (replies.count == 0)
        plan.lost.push_back(child.hashKey);  // no search needed to know this one
      else if (replies.count == 1)
        planExpansion(child);
      else if (!scores_.count(child.hashKey) && asked.insert(child.hashKey).second)
        plan.unscored.push_back(child);
    }
    plan.steps[next].moves = list;
    plan.steps[next].children = std::move(children);
  }
  return plan;
}

std::vector<Board> BookTree::Unscored(std::uint64_t key) const { return PlanExpansion(key).unscored; }

bool BookTree::Expand(std::uint64_t key, const BookScorer& scorer) {
  const Plan plan = PlanExpansion(key);
  if (plan.steps.empty()) return true;  // expanded already, as a forced position of another line
  if (!plan.unscored.empty()) {
    const std::vector<int> got = scorer(plan.unscored);
    if (got.size() != plan.unscored.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i) scores_[plan.unscored[i].hashKey] = got[i];
  }
  for (const std::uint64_t lost : plan.lost) scores_[lost] = kLostHere;
  for (const Planned& step : plan.steps) {
    for (const Board& child : step.children)
      if (!nodes_.count(child.hashKey)) nodes_[child.hashKey].board = child;
    Node& node = nodes_.at(step.board.hashKey);
    for (int i = 0; i < step.moves.count; ++i) {
      node.moves.push_back(step.moves.moves[i]);
      node.children.push_back(step.children[i].hashKey);
    }
    node.expanded = true;
  }
  ++expansions_;  // one asked for, however long the forced lines it followed
  return true;
}

void BookTree::FillBook(OpeningBook& book) const {
  std::unordered_map<std::uint64_t, int> memo;
  std::unordered_map<std::uint64_t, int> values;
  std::vector<std::uint64_t> order;  // first-seen order, so the book is filled the same way each time
  for (const auto& [key, ply] : Lines(memo)) {
    const Node& node = nodes_.at(key);
    if (!node.expanded) continue;
    const int sign = node.board.sideToMove == kWhite ? 1 : -1;
    for (const KeptMove& move : Kept(node, memo)) {
      auto [entry, added] = values.try_emplace(move.child, sign * move.preference);
      if (added)
        order.push_back(move.child);
      else if (std::abs(sign * move.preference) > std::abs(entry->second))
        entry->second = sign * move.preference;
    }
  }
  for (const std::uint64_t key : order) AddBookPositionQuietly(book, key, values.at(key));
}

}  // namespace korvel::tool
