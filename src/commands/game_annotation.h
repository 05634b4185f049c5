#pragma once
// Analysing a played game: the engine searches every position of it, each move gets the
// evaluation of the position it led to, and a move that loses more than a threshold against the
// engine's own choice is marked as a mistake, with that choice given. The result is written as
// PDN with the evaluations and marks as comments, which the PDN reader takes back.
#include <atomic>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/move.h"
#include "game_records/annotated_game.h"
#include "game_records/game_record.h"

namespace korvel {

struct AnnotationOptions {
  int depth = 0;          // plies; 0 searches each position for `seconds` instead
  double seconds = 1.0;
  int mistakeThreshold = 100;  // score units a move may lose against the best one unmarked
};

// One move of the game as the engine saw it. Evaluations are from Black's point of view, as in
// every game record.
struct AnnotatedMove {
  Move played = kNoMove;
  Move best = kNoMove;  // the engine's move in the position before `played`
  int bestEval = 0;     // that position, searched: what the best move keeps
  int playedEval = 0;   // the position after `played`, searched: what the move kept
  int depth = 0;        // of the search after the move (0 when that position has no move)
  int selDepth = 0;
  bool mistake = false;  // played is not best and loses more than the threshold
};

enum class AnnotationOutcome {
  kDone,
  kCancelled,   // the cancel flag was set; the moves done so far are kept
  kEngineBusy,  // the engine's own search thread did not become idle
};

// Reported before each search: positions searched so far and in all (the game's moves + 1).
using AnnotationProgress = std::function<void(int done, int total)>;

// One search of `position`, reached from `start` by `moves` (the search's repetition history
// comes from them); it fills `result` (move, Black's-view evaluation, depth) and returns true, or
// false when it could not run.
using PositionSearch = std::function<bool(const Board& start, std::span<const Move> moves, const Board& position,
                                          PlyRecord& result)>;

// The analysis itself over any search: each position of the game searched once in order, the
// start position first; a position without a move is not searched (its side has lost).
// kEngineBusy when `search` returned false.
AnnotationOutcome AnnotateGameWith(const GameRecord& game, int mistakeThreshold, const PositionSearch& search,
                                   const AnnotationProgress& progress, const std::atomic<bool>* cancel,
                                   std::vector<AnnotatedMove>& moves);

// The same with the engine: searches the start position and the position after each move of `game` (all its recorded
// moves, whatever its current ply) with the engine's main search state on the calling thread,
// the book switched off. Every search starts from an empty table and empty history tables, so
// that an evaluation depends only on its position, the game before it and the limits. `cancel`
// may be set from any thread (or a signal handler); a running search then stops within moments.
// The engine's limits, book setting, board and game record are as before when it returns; its
// table is left empty. The engine must be started and its own search thread idle.
AnnotationOutcome AnnotateGame(const GameRecord& game, const AnnotationOptions& options,
                               const AnnotationProgress& progress, const std::atomic<bool>* cancel,
                               std::vector<AnnotatedMove>& moves);

// True when the move loses more than `threshold` against the best move, for the side that made
// it; a move that is the best one is never a mistake.
bool IsMistake(const AnnotatedMove& move, bool blackMoved, int threshold);

struct PdnTag {
  std::string name;
  std::string value;
};

// The tags of a PDN game text, in order, up to its first move or comment. Names are letters,
// digits and underscores; values may hold \" and \\ escapes. Anything else ends the scan.
std::vector<PdnTag> ReadPdnTags(std::string_view text);

// The annotated game as PDN: `tags` (an Annotator tag added, SetUp and FEN replaced by the
// game's start position when it is not the standard one), the moves numbered as PDN does ("1..."
// when White moves first) with one comment each:
//   {eval E, depth D/S}                              the engine's move was played
//   {eval E, depth D/S, best M eval B}               another move, within the threshold
//   {eval E, depth D/S, mistake, best M eval B}      a mistake
// and the Result tag's value as the last token ("*" when it has none).
std::string WriteAnnotatedPdn(const GameRecord& game, const std::vector<AnnotatedMove>& moves,
                              const std::vector<PdnTag>& tags, const std::string& annotator);

}  // namespace korvel
