#include "board/movegen.h"

#include <bit>

namespace korvel {
namespace {

// Pieces of `movers` that can jump an opponent piece in direction d onto an empty square:
// walk back from the empty landing squares over opponents.
inline Bitboard JumpersInDirection(Bitboard movers, Bitboard opponents, Bitboard empty, int d) {
  const int back = Opposite(d);
  return StepSet(StepSet(empty, back) & opponents, back) & movers;
}


// Builds capture sequences for one piece in place. The opponent set shrinks as pieces are jumped
// (a piece is never jumped twice) while their squares stay occupied (nothing lands on them).
struct CaptureBuilder {
  MoveList& list;
  Bitboard opponents;
  Bitboard empty;
  const std::uint8_t* order;  // the side's four directions: man first, man second, king extras
  bool king;

  void Continue(int from, int depth, int jumped) {
    opponents &= ~kSquareBit[jumped];
    bool extended = false;
    // Continuations try the second man direction before the first, then the king's fourth and third.
    static constexpr int kContinueRank[4] = {1, 0, 3, 2};
    const int directions = king ? 4 : 2;
    for (int i = 0; i < directions; ++i) {
      const int d = order[kContinueRank[i]];
      const int over = kNeighbour[d][from];
      const int land = kNeighbour[d][over];
      if ((kSquareBit[over] & opponents) && (kSquareBit[land] & empty)) {
        extended = true;
        const int shift = 15 + 2 * depth;
        list.scratch = (list.scratch & ((1u << shift) - 1)) | (static_cast<Move>(d) << shift);
        Continue(land, depth + 1, over);
      }
    }
    if (!extended && list.captureCount < kMaxMoves) {
      const Move complete = (list.scratch & ~(15u << 10)) | (static_cast<Move>(depth + 1) << 10);
      list.moves[list.captureCount++] = complete;
    }
    opponents |= kSquareBit[jumped];
  }

  void Start(int piece) {
    empty |= kSquareBit[piece];  // a king may pass over or land on its own starting square
    // First jumps: man directions in order, then the king's fourth before its third.
    static constexpr int kFirstRank[4] = {0, 1, 3, 2};
    const int directions = king ? 4 : 2;
    for (int i = 0; i < directions; ++i) {
      const int d = order[kFirstRank[i]];
      const int over = kNeighbour[d][piece];
      const int land = kNeighbour[d][over];
      if ((kSquareBit[over] & opponents) && (kSquareBit[land] & empty)) {
        list.scratch = static_cast<Move>(piece) | (static_cast<Move>(land) << 5);
        Continue(land, 0, over);
      }
    }
    empty &= ~kSquareBit[piece];
  }
};

// Visits the set bits of `set` in the side's mover order: Black from the highest bit index down,
// White from the lowest up.
template <typename Visit>
inline void ForEachInMoverOrder(Bitboard set, int side, Visit visit) {
  if (side == kBlack) {
    while (set) {
      const int bit = 31 - std::countl_zero(set);
      set &= ~(1u << bit);
      visit(bit);
    }
  } else {
    while (set) {
      const int bit = std::countr_zero(set);
      set &= set - 1;
      visit(bit);
    }
  }
}

void GenerateCaptures(const Board& board, Bitboard sources, MoveList& list) {
  const int side = board.sideToMove;
  CaptureBuilder builder{list, board.pieces[side ^ 1], board.empty, kDirectionOrder[side], false};
  ForEachInMoverOrder(sources, side, [&](int piece) {
    builder.king = (board.kings & kSquareBit[piece]) != 0;
    builder.Start(piece);
  });
  list.count = list.captureCount;
}

void GenerateSimpleMoves(const Board& board, MoveList& list) {
  const int side = board.sideToMove;
  const std::uint8_t* order = kDirectionOrder[side];
  const Bitboard own = board.pieces[side];
  const Bitboard kings = own & board.kings;
  Bitboard movers = (StepSet(board.empty, Opposite(order[0])) | StepSet(board.empty, Opposite(order[1]))) & own;
  movers |= (StepSet(board.empty, Opposite(order[2])) | StepSet(board.empty, Opposite(order[3]))) & kings;
  ForEachInMoverOrder(movers, side, [&](int piece) {
    const int directions = (kings & kSquareBit[piece]) ? 4 : 2;
    for (int i = 0; i < directions; ++i) {
      const int d = order[i];
      const int to = kNeighbour[d][piece];
      if ((kSquareBit[to] & board.empty) && list.count < kMaxMoves)
        list.moves[list.count++] = MakeSimpleMove(piece, to, d);
    }
  });
}

}  // namespace

Bitboard CaptureSources(const Board& board, int side) {
  const std::uint8_t* order = kDirectionOrder[side];
  const Bitboard own = board.pieces[side];
  const Bitboard opponents = board.pieces[side ^ 1];
  const Bitboard kings = own & board.kings;
  Bitboard sources = JumpersInDirection(own, opponents, board.empty, order[0]) |
                     JumpersInDirection(own, opponents, board.empty, order[1]);
  if (kings)
    sources |= JumpersInDirection(kings, opponents, board.empty, order[2]) |
               JumpersInDirection(kings, opponents, board.empty, order[3]);
  return sources;
}

void GenerateMoves(const Board& board, MoveList& list) {
  list.count = 0;
  list.captureCount = 0;
  const Bitboard sources = CaptureSources(board, board.sideToMove);
  if (sources) GenerateCaptures(board, sources, list);
  else GenerateSimpleMoves(board, list);
}

int CountMoves(const Board& board) {
  const int side = board.sideToMove;
  if (CaptureSources(board, side)) {
    MoveList list;
    GenerateMoves(board, list);
    return list.count;
  }
  const std::uint8_t* order = kDirectionOrder[side];
  const Bitboard own = board.pieces[side];
  const Bitboard kings = own & board.kings;
  int count = std::popcount(StepSet(own, order[0]) & board.empty) +
              std::popcount(StepSet(own, order[1]) & board.empty);
  if (kings)
    count += std::popcount(StepSet(kings, order[2]) & board.empty) +
             std::popcount(StepSet(kings, order[3]) & board.empty);
  return count;
}

}  // namespace korvel
