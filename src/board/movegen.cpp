#include "board/movegen.h"

#include <bit>

namespace korvel {
namespace {

// Pieces of `movers` that can jump an opponent piece in direction D onto an empty square:
// walk back from the empty landing squares over opponents. Directions are compile-time
// constants on the hot paths so that each step is two masked shifts.
template <int D>
inline Bitboard JumpersInDirection(Bitboard movers, Bitboard opponents, Bitboard empty) {
  constexpr int back = Opposite(D);
  return StepSet(StepSet(empty, back) & opponents, back) & movers;
}

template <int Side>
inline Bitboard CaptureSourcesOf(const Board& board) {
  constexpr const std::uint8_t* order = kDirectionOrder[Side];
  const Bitboard own = board.pieces[Side];
  const Bitboard opponents = board.pieces[Side ^ 1];
  const Bitboard kings = own & board.kings;
  Bitboard sources = JumpersInDirection<order[0]>(own, opponents, board.empty) |
                     JumpersInDirection<order[1]>(own, opponents, board.empty);
  if (kings)
    sources |= JumpersInDirection<order[2]>(kings, opponents, board.empty) |
               JumpersInDirection<order[3]>(kings, opponents, board.empty);
  return sources;
}

template <int Side>
inline int CountSimpleMoves(const Board& board) {
  constexpr const std::uint8_t* order = kDirectionOrder[Side];
  const Bitboard own = board.pieces[Side];
  const Bitboard kings = own & board.kings;
  int count = std::popcount(StepSet(own, order[0]) & board.empty) +
              std::popcount(StepSet(own, order[1]) & board.empty);
  if (kings)
    count += std::popcount(StepSet(kings, order[2]) & board.empty) +
             std::popcount(StepSet(kings, order[3]) & board.empty);
  return count;
}


// Builds capture sequences for one piece in place. The opponent set shrinks as pieces are jumped
// (a piece is never jumped twice) while their squares stay occupied (nothing lands on them).
template <int Side>
struct CaptureBuilder {
  // The side's four directions: man first, man second, king extras.
  static constexpr const std::uint8_t* order = kDirectionOrder[Side];
  MoveList& list;
  Bitboard opponents;
  Bitboard empty;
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

// Counts complete capture sequences without building move words (perft's last ply); it follows
// exactly the rules of CaptureBuilder, in any order since only the number matters.
template <int Side>
struct CaptureCounter {
  static constexpr const std::uint8_t* order = kDirectionOrder[Side];
  Bitboard opponents;
  Bitboard empty;
  bool king;

  int Continue(int from, int jumped) {
    opponents &= ~kSquareBit[jumped];
    int sequences = 0;
    const int directions = king ? 4 : 2;
    for (int i = 0; i < directions; ++i) {
      const int d = order[i];
      const int over = kNeighbour[d][from];
      const int land = kNeighbour[d][over];
      if ((kSquareBit[over] & opponents) && (kSquareBit[land] & empty)) sequences += Continue(land, over);
    }
    opponents |= kSquareBit[jumped];
    return sequences ? sequences : 1;
  }

  int FromPiece(int piece) {
    empty |= kSquareBit[piece];
    int sequences = 0;
    const int directions = king ? 4 : 2;
    for (int i = 0; i < directions; ++i) {
      const int d = order[i];
      const int over = kNeighbour[d][piece];
      const int land = kNeighbour[d][over];
      if ((kSquareBit[over] & opponents) && (kSquareBit[land] & empty)) sequences += Continue(land, over);
    }
    empty &= ~kSquareBit[piece];
    return sequences;
  }
};

// Visits the set bits of `set` in the side's mover order: Black from the highest bit index down,
// White from the lowest up.
template <int Side, typename Visit>
inline void ForEachInMoverOrder(Bitboard set, Visit visit) {
  while (set) {
    const int bit = Side == kBlack ? 31 - std::countl_zero(set) : std::countr_zero(set);
    set &= ~(1u << bit);
    visit(bit);
  }
}

template <int Side>
void GenerateCaptures(const Board& board, Bitboard sources, MoveList& list) {
  CaptureBuilder<Side> builder{list, board.pieces[Side ^ 1], board.empty, false};
  ForEachInMoverOrder<Side>(sources, [&](int piece) {
    builder.king = (board.kings & kSquareBit[piece]) != 0;
    builder.Start(piece);
  });
  list.count = list.captureCount;
}

// At most 12 pieces with 4 steps each: simple moves never reach the list's capacity.
template <int Side>
void GenerateSimpleMoves(const Board& board, MoveList& list) {
  constexpr const std::uint8_t* order = kDirectionOrder[Side];
  constexpr int d0 = order[0], d1 = order[1], d2 = order[2], d3 = order[3];
  const Bitboard own = board.pieces[Side];
  const Bitboard kings = own & board.kings;
  // The pieces that can step in each direction, in the side's direction order.
  const Bitboard step0 = StepSet(board.empty, Opposite(d0)) & own;
  const Bitboard step1 = StepSet(board.empty, Opposite(d1)) & own;
  const Bitboard step2 = StepSet(board.empty, Opposite(d2)) & kings;
  const Bitboard step3 = StepSet(board.empty, Opposite(d3)) & kings;
  Move* out = list.moves;
  ForEachInMoverOrder<Side>(step0 | step1 | step2 | step3, [&](int piece) {
    const Bitboard bit = 1u << piece;
    if (step0 & bit) *out++ = MakeSimpleMove(piece, kNeighbour[d0][piece], d0);
    if (step1 & bit) *out++ = MakeSimpleMove(piece, kNeighbour[d1][piece], d1);
    if (step2 & bit) *out++ = MakeSimpleMove(piece, kNeighbour[d2][piece], d2);
    if (step3 & bit) *out++ = MakeSimpleMove(piece, kNeighbour[d3][piece], d3);
  });
  list.count = static_cast<int>(out - list.moves);
}

template <int Side>
void GenerateMovesOf(const Board& board, MoveList& list) {
  list.count = 0;
  list.captureCount = 0;
  const Bitboard sources = CaptureSourcesOf<Side>(board);
  if (sources) GenerateCaptures<Side>(board, sources, list);
  else GenerateSimpleMoves<Side>(board, list);
}

}  // namespace

Bitboard CaptureSources(const Board& board, int side) {
  return side == kBlack ? CaptureSourcesOf<kBlack>(board) : CaptureSourcesOf<kWhite>(board);
}

void GenerateMoves(const Board& board, MoveList& list) {
  if (board.sideToMove == kBlack) GenerateMovesOf<kBlack>(board, list);
  else GenerateMovesOf<kWhite>(board, list);
}

namespace {

template <int Side>
int CountMovesOf(const Board& board) {
  if (const Bitboard sources = CaptureSourcesOf<Side>(board)) {
    const Bitboard kings = board.pieces[Side] & board.kings;
    CaptureCounter<Side> counter{board.pieces[Side ^ 1], board.empty, false};
    int count = 0;
    for (Bitboard rest = sources; rest; rest &= rest - 1) {
      const int piece = std::countr_zero(rest);
      counter.king = (kings & kSquareBit[piece]) != 0;
      count += counter.FromPiece(piece);
    }
    // The same answer as the size of the generated list, which holds at most kMaxMoves.
    return count < kMaxMoves ? count : kMaxMoves;
  }
  return CountSimpleMoves<Side>(board);
}

}  // namespace

int CountMoves(const Board& board) {
  return board.sideToMove == kBlack ? CountMovesOf<kBlack>(board) : CountMovesOf<kWhite>(board);
}

}  // namespace korvel
