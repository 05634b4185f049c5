#pragma once
// Filling the built-in database's three packed tables from a solved analysis.
#include <cstdint>
#include <string>
#include <vector>

#include "endgame/wld_solver.h"

namespace korvel {

struct BuiltinDbTables {
  std::vector<std::uint8_t> two;    // kTwoPieceBytes
  std::vector<std::uint8_t> three;  // kThreePieceBytes
  std::vector<std::uint8_t> four;   // kFourPieceEntryBytes: the entries and one closing zero byte
};

// Stores the value of every legal position at its table index (with Black and White exchanged
// where the index is that of the colour-reversed position). Entries no position reaches hold 0.
// False, with `problem` set, when two positions that share an entry disagree on its value.
bool BuildBuiltinDbTables(const WldSolution& solution, BuiltinDbTables& tables, std::string& problem);

}  // namespace korvel
