/*
 * Plays a move on a board in place, keeping bit sets, piece counts and hash key in step by XOR
 * rather than rebuilding them. ApplyMove picks the route by the jump count: a simple move is one
 * from-to flip, a capture is a chain of calls to Jump, which ApplyJumpStep also offers singly. The
 * side to move, the quiet count and crowning are handled outside Jump, once per move.
 */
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
  // The king bit must be read before it is cleared below, or a jumped king's key would be XORed
  // out as a man's. A white king gives 1 + 1 + 4 = 6.
  const int jumpedCode = opponent + 1 + ((board.kings & jumpedMask) ? 4 : 0);
  board.pieceCount[opponent]--;
  board.pieces[opponent] &= ~jumpedMask;
  board.kings &= ~jumpedMask;
  board.pieces[side] ^= path;
  // Three bits flip: a and the jumped square become empty, b becomes occupied. This holds only if
  // b was empty before.
  board.empty ^= path | jumpedMask;
  if (code & 4) board.kings ^= path;
  board.hashKey ^= kPieceKey[a][code] ^ kPieceKey[b][code] ^ kPieceKey[jumped][jumpedCode];
}

// Simple moves are most of what the search and perft apply; keeping them apart from the capture
// loop lets the compiler keep this path short.
inline bool ApplySimpleMove(Board& board, Move move) {
  const int side = board.sideToMove;
  const int from = MoveFrom(move);
  const int to = MoveTo(move);
  const Bitboard path = (1u << from) ^ (1u << to);
  board.sideToMove ^= 1;
  board.pieces[side] ^= path;
  board.empty ^= path;
  if (board.kings & (1u << from)) {
    const int code = side + 5;
    board.hashKey ^= kSideKey ^ kPieceKey[from][code] ^ kPieceKey[to][code];
    board.kings ^= path;
    board.quietKingMoves++;
    return false;
  }
  const int code = side + 1;
  board.hashKey ^= kSideKey ^ kPieceKey[from][code] ^ kPieceKey[to][code];
  CrownIfPromoted(board, to, code);
  board.quietKingMoves = 0;
  return true;
}

__attribute__((noinline)) bool ApplyCapture(Board& board, Move move) {
  const int side = board.sideToMove;
  const int from = MoveFrom(move);
  const int to = MoveTo(move);
  const int jumps = MoveJumps(move);
  const int code = side + 1 + ((board.kings >> from) & 1) * 4;
  board.sideToMove ^= 1;
  board.hashKey ^= kSideKey;
  Jump(board, from, to, code, side);
  int square = to;
  // `to` already covers the first jump, so with 3 jumps the loop runs for k = 1 and 2.
  for (int k = 1; k < jumps; ++k) {
    const int next = square + kJumpOffset[PathDirection(move, k)];
    Jump(board, square, next, code, side);
    square = next;
  }
  board.quietKingMoves = 0;
  // Crowning waits for the last landing square, so `code` stays right for the keys of every jump
  // above.
  CrownIfPromoted(board, square, code);
  return true;
}

}  // namespace

bool ApplyMove(Board& board, Move move) {
  return MoveJumps(move) == 0 ? ApplySimpleMove(board, move) : ApplyCapture(board, move);
}

void ApplyJumpStep(Board& board, int from, int to, int code, int side) {
  Jump(board, from, to, code, side);
}

}  // namespace korvel
