#pragma once
// Analysing a played game with the engine on the calling thread (the console's annotate
// command), and the annotated game written as PDN with the evaluations and marks as comments,
// which the PDN reader takes back. The analysis itself, over any search, is in
// play/analyse_game.h.
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "commands/annotation_input.h"
#include "game_records/game_analysis.h"
#include "game_records/game_record.h"
#include "play/analyse_game.h"

namespace korvel {

struct AnnotationOptions {
  int depth = 0;          // plies; 0 searches each position for `seconds` instead
  double seconds = 1.0;
  int mistakeThreshold = kDefaultMistakeThreshold;
};

// The analysis with the engine: searches the start position and the position after each move of
// `game` (all its recorded moves, whatever its current ply) with the engine's main search state
// on the calling thread, the book switched off. Every search starts from an empty table and empty history tables, so
// that an evaluation depends only on its position, the game before it and the limits. `cancel`
// may be set from any thread (or a signal handler); a running search then stops within moments.
// The engine's limits, book setting, board and game record are as before when it returns; its
// table is left empty. The engine must be started and its own search thread idle.
AnnotationOutcome AnnotateGame(const GameRecord& game, const AnnotationOptions& options,
                               const AnnotationProgress& progress, const std::atomic<bool>* cancel,
                               std::vector<AnnotatedMove>& moves);

// The annotated game as PDN: the game's tags (an Annotator tag added, SetUp and FEN replaced by
// the game's start position when it is not the standard one), its own comments, the moves
// numbered as PDN does ("1..." when White moves first) each with its AnnotationComment in braces
// and then the player's comments on it, and the game's result as the last token ("*" when it has
// none).
std::string WriteAnnotatedPdn(const GameToAnnotate& game, const std::vector<AnnotatedMove>& moves,
                              const std::string& annotator);

}  // namespace korvel
