#include "search/history.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace korvel {
namespace {

// An entry moves towards a bonus by the bonus less its own share of this scale, so that values
// saturate near it instead of overflowing 16 bits.
constexpr int kGravityScale = 16384;
// The reward of a good quiet move grows with the depth of its cut-off, up to a cap.
constexpr int kBonusPerDepthSquared = 8;
constexpr int kLargestDepthSquared = 196;
// Cut-offs this shallow teach nothing, and the moves tried before the cut-off are only punished
// from the next depth on.
constexpr int kRewardFromDepth = 2;
constexpr int kPunishFromDepth = 3;

}  // namespace

void ClearHistory(HistoryTables& tables) { std::memset(&tables, 0, sizeof tables); }

int HistoryIndex(const Board& board, Move move) {
  const int from = MoveFrom(move);
  const Bitboard mask = 1u << from;
  const int pieceOffset = ((board.pieces[kWhite] & mask) ? 1 : 0) + ((board.kings & mask) ? 2 : 0);
  // Sixteen entries a square: the direction of a capture's first jump (0 for a plain move) times
  // the four kinds of piece.
  return from * 16 + PathDirection(move, 1) * 4 + pieceOffset;
}

void AddWithGravity(std::int16_t& entry, int bonus) {
  const int value = entry;
  entry = static_cast<std::int16_t>(value + bonus - (std::abs(bonus) * value) / kGravityScale);
}

void OrderRemainingMoves(MoveList& list, int from, const Board& board, int prev, int prev2,
                         const HistoryTables& tables) {
  Move* moves = list.moves;
  const int count = list.count;
  if (list.captureCount != 0) {
    for (int i = from + 1; i < count; ++i) {
      const Move move = moves[i];
      int j = i;
      while (j > from && MoveJumps(moves[j - 1]) < MoveJumps(move)) {
        moves[j] = moves[j - 1];
        --j;
      }
      moves[j] = move;
    }
    return;
  }
  int scores[kMaxMoves];
  for (int i = from; i < count; ++i) {
    const int index = HistoryIndex(board, moves[i]);
    scores[i] = tables.h0[index] + tables.h1[prev][index] + tables.h2[prev2][index];
  }
  // Scores shift together with their moves, and j stops at `from` because lower scores are unset.
  for (int i = from + 1; i < count; ++i) {
    const Move move = moves[i];
    const int score = scores[i];
    int j = i;
    while (j > from && scores[j - 1] < score) {
      moves[j] = moves[j - 1];
      scores[j] = scores[j - 1];
      --j;
    }
    moves[j] = move;
    scores[j] = score;
  }
}

namespace {

void AdjustTables(HistoryTables& tables, int index, int amount, int prev, int prev2) {
  AddWithGravity(tables.h0[index], amount);
  // Index 0 stands for no earlier move, so its rows are never written here.
  if (prev > 0) {
    AddWithGravity(tables.h1[prev][index], amount);
    if (prev2 > 0) AddWithGravity(tables.h2[prev2][index], amount);
  }
}

}  // namespace

void RewardMove(HistoryTables& tables, Move& killer, Move move, int depth, const Move* tried,
                int triedCount, int prev, int prev2, const Board& board) {
  killer = move;
  if (depth < kRewardFromDepth) return;
  const int bonus = kBonusPerDepthSquared * std::min(kLargestDepthSquared, depth * (depth - 1));
  AdjustTables(tables, HistoryIndex(board, move), bonus, prev, prev2);
  if (depth < kPunishFromDepth) return;
  for (int i = 0; i < triedCount; ++i)
    if (tried[i] != move) AdjustTables(tables, HistoryIndex(board, tried[i]), 1 - bonus, prev, prev2);
}

}  // namespace korvel
