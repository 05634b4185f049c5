#pragma once
// The tree that korvel-tool build-book grows: positions from a set of roots, each expanded position
// with all its children scored, values backed up by minimax, and the book made of the moves whose
// values lie near the best for the side that makes them.
//
// The tree holds no state of its own between runs: it is a function of the settings and of the
// search scores it was given, so a build that stopped and starts again from the same scores
// grows the same tree and writes the same book.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "book/opening_book.h"

namespace korvel::tool {

struct BookTreeSettings {
  int plies = 6;  // expand positions fewer plies than this from their root
  int near = 6;   // moves within this of the best get the book's strong preference (2)
  int keep = 16;  // moves within this of the best get the weak one (1); the rest stay out
  int width = 4;  // at most this many moves of a position stay in the book
};

// Scores positions for the side to move. Given a batch, returns one score per board, in order.
using BookScorer = std::function<std::vector<int>(const std::vector<Board>&)>;

class BookTree {
 public:
  BookTree(const BookTreeSettings& settings, std::vector<Board> roots);

  // The positions to expand next, in order: the unexpanded positions on the book's lines at the
  // fewest plies from a root. Empty when the tree is complete for its ply limit.
  std::vector<std::uint64_t> NextLevel() const;

  // Generates the position's moves and scores the children it has no score for. A child where the
  // side to move has a single move is not scored but expanded in turn, so the scorer only ever
  // sees positions with a choice. False when the scorer failed (nothing changes then).
  bool Expand(std::uint64_t key, const BookScorer& scorer);

  // The positions Expand(key) would give the scorer, as things stand. A build scores a whole
  // level's worth of them in one batch, so that all its search jobs stay busy, and then expands
  // the level's positions one by one without a further search.
  std::vector<Board> Unscored(std::uint64_t key) const;

  // Scores known from earlier runs; Expand asks the scorer only for the others.
  void SetKnownScore(std::uint64_t key, int score) { scores_[key] = score; }

  // Book value of every position the book's lines lead to: + for White's moves, - for Black's,
  // 2 for the near-best moves and 1 for the others kept.
  void FillBook(OpeningBook& book) const;

  int expansions() const { return expansions_; }

 private:
  struct Node {
    Board board;
    bool expanded = false;
    std::vector<Move> moves;
    std::vector<std::uint64_t> children;
  };
  // What expanding a position takes: the position and the forced ones its moves lead to, each
  // with its moves and children; the children that need a search; those already lost.
  struct Planned {
    Board board;
    MoveList moves;
    std::vector<Board> children;
  };
  struct Plan {
    std::vector<Planned> steps;
    std::vector<Board> unscored;
    std::vector<std::uint64_t> lost;
  };
  Plan PlanExpansion(std::uint64_t key) const;

  struct KeptMove {
    std::uint64_t child;
    int preference;  // 1 or 2
  };

  // Value from White's point of view: minimax over the children of an expanded position, else
  // its search score.
  int Value(std::uint64_t key, std::unordered_map<std::uint64_t, int>& memo, int depth) const;
  std::vector<KeptMove> Kept(const Node& node, std::unordered_map<std::uint64_t, int>& memo) const;
  // Every position on the book's lines with its ply, roots first, in breadth-first order.
  std::vector<std::pair<std::uint64_t, int>> Lines(std::unordered_map<std::uint64_t, int>& memo) const;

  BookTreeSettings settings_;
  std::vector<std::uint64_t> roots_;
  std::unordered_map<std::uint64_t, Node> nodes_;
  std::unordered_map<std::uint64_t, int> scores_;  // search score for the side to move
  int expansions_ = 0;
};

}  // namespace korvel::tool
