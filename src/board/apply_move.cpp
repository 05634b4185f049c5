#include "board/apply_move.h"

#include "board/hash_keys.h"

namespace korvel {
namespace {

inline void CrownIfPromoted(Board& board, int square, int code) {
  if ((code & 4) == 0 && (kPromotionRows & (1u << square))) {
    board.kings |= 1u << square;
    board.hashKey ^= kPieceKey[square][code] ^ kPieceKey[square][code + 4];
  }
}

// One jump from a to b by a piece of `side` with `code`; the jumped piece is taken off.
inline void Jump(Board& board, int a, int b, int code, int side) {
  const int jumped = JumpedSquare(a, b);
  const Bitboard jumpedMask = 1u << jumped;
  const Bitboard path = (1u << a) ^ (1u << b);
  const int opponent = side ^ 1;
  const int jumpedCode = opponent + 1 + ((board.kings & jumpedMask) ? 4 : 0);
  board.pieceCount[opponent]--;
  board.pieces[opponent] &= ~jumpedMask;
  board.kings &= ~jumpedMask;
  board.pieces[side] ^= path;
  board.empty ^= path | jumpedMask;
  if (code & 4) board.kings ^= path;
  board.hashKey ^= kPieceKey[a][code] ^ kPieceKey[b][code] ^ kPieceKey[jumped][jumpedCode];
}

}  // namespace

bool ApplyMove(Board& board, Move move) {
  const int side = board.sideToMove;
  const int from = MoveFrom(move);
  const int to = MoveTo(move);
  const int jumps = MoveJumps(move);
  const int code = side + 1 + ((board.kings >> from) & 1) * 4;
  board.sideToMove ^= 1;
  board.hashKey ^= kSideKey;

  if (jumps == 0) {
    const Bitboard path = (1u << from) ^ (1u << to);
    board.pieces[side] ^= path;
    board.empty ^= path;
    board.hashKey ^= kPieceKey[from][code] ^ kPieceKey[to][code];
    if (code & 4) {
      board.kings ^= path;
      board.quietKingMoves++;
      return false;
    }
    CrownIfPromoted(board, to, code);
    board.quietKingMoves = 0;
    return true;
  }

  Jump(board, from, to, code, side);
  int square = to;
  for (int k = 1; k < jumps; ++k) {
    const int next = square + kJumpOffset[PathDirection(move, k)];
    Jump(board, square, next, code, side);
    square = next;
  }
  board.quietKingMoves = 0;
  CrownIfPromoted(board, square, code);
  return true;
}

void ApplyJumpStep(Board& board, int from, int to, int code, int side) {
  Jump(board, from, to, code, side);
}

}  // namespace korvel
