/*
 * Prints one game to an open stream as PDN text: the header tags, the plies from a chosen index on
 * with evaluations where a search gave them, and the result token again as the closing word.
 */
#include "game_records/annotated_game.h"

#include "board/fen.h"
#include "game_records/pdn_move_text.h"
#include "settings/program_name.h"

namespace korvel {

void WriteAnnotatedGame(std::FILE* stream, int gameNumber, const std::string& eventLabel,
                        const std::vector<PlyRecord>& plies, const Board& startPosition, int firstPly,
                        const std::string& result, const std::string& termination) {
  std::fprintf(stream, "[Event \"%s selfplay, %s\"]\n", kProgramBanner, eventLabel.c_str());
  std::fprintf(stream, "[Black \"%s\"]\n[White \"%s\"]\n", kProgramBanner, kProgramBanner);
  std::fprintf(stream, "[Result \"%s\"]\n[Round \"%d\"]\n[Termination \"%s\"]\n", result.c_str(), gameNumber,
               termination.c_str());
  // The FEN tag is written even for the standard start, so every game says where it begins.
  std::fprintf(stream, "[SetUp \"1\"]\n[FEN \"%s\"]\n", WriteFen(startPosition).c_str());
  // A negative firstPly counts as 0; one at or past the end leaves only the tags and the result.
  const std::size_t first = firstPly > 0 ? static_cast<std::size_t>(firstPly) : 0;
  for (std::size_t g = first; g < plies.size(); ++g) {
    const std::size_t d = g - first;
    const PlyRecord& ply = plies[g];
    // Numbering follows d, not g: with firstPly 10, plies 10 and 11 share "1. " and ply 12 opens
    // "2. ".
    if (d % 2 == 0) std::fprintf(stream, "%zu. ", d / 2 + 1);
    std::fprintf(stream, "%s ", PdnMoveText(ply.move).c_str());
    if (ply.hasEval == 1) {
      if (ply.depth < 1)
        std::fprintf(stream, "{eval %d} ", ply.eval);
      else
        std::fprintf(stream, "{eval %d, depth %d/%d} ", ply.eval, ply.depth, ply.selDepth);
    }
    if (d % 6 == 5) std::fputc('\n', stream);
  }
  std::fprintf(stream, "%s\n\n", result.c_str());
}

}  // namespace korvel
