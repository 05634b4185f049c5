#pragma once
// Analysing a played game with the engine on the calling thread (the console's annotate
// command), and the annotated game written as PDN with the evaluations and marks as comments,
// which the PDN reader takes back. The analysis itself, over any search, is in
// game_records/game_analysis.h.
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "game_records/game_analysis.h"
#include "game_records/game_record.h"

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

struct PdnTag {
  std::string name;
  std::string value;
};

// The tags of a PDN game text, in order, up to its first move or comment. Names are letters,
// digits and underscores; values may hold \" and \\ escapes. Anything else ends the scan.
std::vector<PdnTag> ReadPdnTags(std::string_view text);

// The annotated game as PDN: `tags` (an Annotator tag added, SetUp and FEN replaced by the
// game's start position when it is not the standard one), the moves numbered as PDN does ("1..."
// when White moves first) with their AnnotationComment each in braces, and the Result tag's value as the last token ("*" when it has none).
std::string WriteAnnotatedPdn(const GameRecord& game, const std::vector<AnnotatedMove>& moves,
                              const std::vector<PdnTag>& tags, const std::string& annotator);

}  // namespace korvel
