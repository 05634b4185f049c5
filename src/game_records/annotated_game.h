#pragma once
// Annotated games of the console commands: full PDN with eight tags and the search's evaluation
// after each searched move, appended to the commands' output files and read back by the
// training tools.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/move.h"

namespace korvel {

// One ply of a game played or rescored by a console command.
struct PlyRecord {
  Move move;
  std::uint8_t hasEval;  // 1 when a search evaluated this ply; 0 for opening and random moves
  std::int32_t eval;     // engine score units, from Black's point of view
  std::int32_t depth;    // nominal depth reached; 0 when the evaluation came without a depth
  std::int32_t selDepth;
};

// Writes the plies from `firstPly` on, numbered from 1 and six to a line, with an "{eval ...}"
// comment after each evaluated ply, starting from `startPosition` (the position before
// plies[firstPly]), then the result token and an empty line. The stream is not checked.
void WriteAnnotatedGame(std::FILE* stream, int gameNumber, const std::string& eventLabel,
                        const std::vector<PlyRecord>& plies, const Board& startPosition, int firstPly,
                        const std::string& result, const std::string& termination);

}  // namespace korvel
