/*
 * Turns the solver's values into the packed two-, three- and four-piece tables. Each position
 * becomes a Board, whose index picks the entry, while its value changes from the mover's view to a
 * winning colour and is swapped if the index was mirrored. Positions that share an entry must
 * agree, or the build reports a problem.
 */
#include "endgame/wld_tables.h"

#include "board/fen.h"
#include "endgame/builtin_db.h"
#include "endgame/builtin_index.h"

namespace korvel {
namespace {

Board ToBoard(const WldPosition& p) {
  Board board{};
  board.pieces[kBlack] = p.men[kBlack] | p.kings[kBlack];
  board.pieces[kWhite] = p.men[kWhite] | p.kings[kWhite];
  // One mask holds the kings of both colours; intersecting it with `pieces` separates them again.
  board.kings = p.kings[kBlack] | p.kings[kWhite];
  board.sideToMove = static_cast<std::uint8_t>(p.sideToMove);
  RecomputeDerived(board);
  return board;
}

int StoredValue(WldValue value, int sideToMove) {
  if (value == WldValue::kDraw) return kDbDraw;
  const bool blackWins = (value == WldValue::kWin) == (sideToMove == kBlack);
  return blackWins ? kDbBlackWins : kDbWhiteWins;
}

// Draws pass through unchanged.
int Exchanged(int value) {
  return value == kDbBlackWins ? kDbWhiteWins : (value == kDbWhiteWins ? kDbBlackWins : value);
}

}  // namespace

// On false the tables are only partly filled and `problem` describes the first failure.
bool BuildBuiltinDbTables(const WldSolution& solution, BuiltinDbTables& tables, std::string& problem) {
  tables.two.assign(kTwoPieceBytes, 0);
  tables.three.assign(kThreePieceBytes, 0);
  tables.four.assign(kFourPieceEntryBytes, 0);
  // These flags tell a stored entry from the initial zero fill, so only values written in this run
  // are compared.
  std::vector<std::uint8_t> written[3] = {std::vector<std::uint8_t>(kTwoPieceEntries),
                                          std::vector<std::uint8_t>(kThreePieceEntries),
                                          std::vector<std::uint8_t>(kFourPieceEntries)};
  std::uint8_t* packed[3] = {tables.two.data(), tables.three.data(), tables.four.data()};
  problem.clear();
  solution.ForEachPosition([&](const WldPosition& position, WldValue value) {
    // The visit cannot be broken off, so later positions return at once and the first problem is
    // kept.
    if (!problem.empty()) return;
    const Board board = ToBoard(position);
    bool mirrored = false;
    int pieces = 0;
    const std::uint32_t index = static_cast<std::uint32_t>(BuiltinDbIndex(board, mirrored, pieces));
    // Has to come before the subtraction below, which maps 2, 3 and 4 pieces to tables 0, 1 and 2.
    if (pieces < 2 || pieces > 4) {
      problem = "no table for " + WriteFen(board);
      return;
    }
    // A win for Black to move is kDbBlackWins, but is stored as kDbWhiteWins when mirrored,
    // matching an unmirrored win for White to move.
    const int stored = mirrored ? Exchanged(StoredValue(value, position.sideToMove))
                                : StoredValue(value, position.sideToMove);
    const int table = pieces - 2;
    if (written[table][index] && PackedEntry(packed[table], index) != stored) {
      problem = "positions sharing entry " + std::to_string(index) + " disagree, one is " + WriteFen(board);
      return;
    }
    written[table][index] = 1;
    SetPackedEntry(packed[table], index, stored);
  });
  return problem.empty();
}

}  // namespace korvel
