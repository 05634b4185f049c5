#pragma once
// The positions of a collection's games, for finding every game that reaches a position: each
// position once, sorted, with the games that reach it and the move each played next.
//
// A game that comes back to a position it stood in before is listed at the first time: a search
// asks which games reach a position, and the explorer counts each game once.
#include <cstdint>
#include <span>
#include <vector>

#include "board/move.h"
#include "collections/position_key.h"
#include "game_records/game_record.h"

namespace korvel {

// Stands for "no move followed": the game ended in this position.
inline constexpr std::uint8_t kNoNextMove = 0xFF;

struct PositionOccurrence {
  std::uint32_t game;     // the game's index in its file's list, from 0
  std::uint16_t ply;      // moves played before the position stood
  std::uint8_t nextMove;  // the move played next: its place among the position's legal moves
                          // (GenerateMoves order), kNoNextMove at the game's end
  std::uint8_t reserved = 0;
  bool operator==(const PositionOccurrence&) const = default;
};

struct PositionIndex {
  std::vector<PositionKey> keys;                // increasing, each once
  std::vector<std::uint32_t> firstOccurrence;   // keys.size() + 1 entries: occurrences of key k
                                                // are [firstOccurrence[k], firstOccurrence[k + 1])
  std::vector<PositionOccurrence> occurrences;  // by key, then game

  // The games that reach `key`, in file order; empty when none does.
  std::span<const PositionOccurrence> Find(const PositionKey& key) const;
};

// One position of one game as the builder collects it, before the positions are sorted.
struct GamePosition {
  PositionKey key;
  PositionOccurrence occurrence;
};

// Appends the position before each move of the record (from its start position) and the one its
// last move leaves, each with the move played from it. The record's moves are trusted to be legal.
void CollectGamePositions(const GameRecord& record, std::uint32_t game, std::vector<GamePosition>& out);

// Puts collected positions in the index's order: by position, then game, then ply.
void SortGamePositions(std::vector<GamePosition>& positions);

// The index of runs of positions each sorted by SortGamePositions, merged; the runs are emptied.
// Each game's positions must all lie in one run.
PositionIndex MergePositionRuns(std::vector<std::vector<GamePosition>>& runs);

// The index of collected positions in any order (sorts them, then as MergePositionRuns).
PositionIndex BuildPositionIndex(std::vector<GamePosition> positions);

}  // namespace korvel
