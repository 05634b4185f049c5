#pragma once
// Analysing a played game over any search: every position of the game is searched once, each
// move gets the evaluation of the position it led to, and a move that loses more than a
// threshold against the search's own choice is marked as a mistake, with that choice given.
// The console's annotate command runs it with the engine on its own thread; the window runs it
// through the search service on a worker thread.
#include <atomic>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "game_records/annotated_game.h"
#include "game_records/game_record.h"

namespace korvel {

// Score units a move may lose against the best one before it is marked.
constexpr int kDefaultMistakeThreshold = 100;

// One move of the game as the search saw it. Evaluations are from Black's point of view, as in
// every game record.
struct AnnotatedMove {
  Move played = kNoMove;
  Move best = kNoMove;  // the search's move in the position before `played`
  int bestEval = 0;     // that position, searched: what the best move keeps
  int playedEval = 0;   // the position after `played`, searched: what the move kept
  int depth = 0;        // of the search after the move (0 when that position has no move)
  int selDepth = 0;
  bool mistake = false;  // played is not best and loses more than the threshold
};

enum class AnnotationOutcome {
  kDone,
  kCancelled,   // the cancel flag was set; the moves done so far are kept
  kEngineBusy,  // the search could not run
};

// Reported before each search: positions searched so far and in all (the game's moves + 1).
using AnnotationProgress = std::function<void(int done, int total)>;

// One search of `position`, reached from `start` by `moves` (the search's repetition history
// comes from them); it fills `result` (move, Black's-view evaluation, depth) and returns true, or
// false when it could not run.
using PositionSearch = std::function<bool(const Board& start, std::span<const Move> moves, const Board& position,
                                          PlyRecord& result)>;

// Each position of the game (all its recorded moves, whatever its current ply) searched once in
// order, the start position first; a position without a move is not searched (its side has
// lost). kEngineBusy when `search` returned false.
AnnotationOutcome AnnotateGameWith(const GameRecord& game, int mistakeThreshold, const PositionSearch& search,
                                   const AnnotationProgress& progress, const std::atomic<bool>* cancel,
                                   std::vector<AnnotatedMove>& moves);

// True when the move loses more than `threshold` against the best move, for the side that made
// it; a move that is the best one is never a mistake.
bool IsMistake(const AnnotatedMove& move, bool blackMoved, int threshold);

// The comment a move gets, without its braces; the PDN reader takes the evaluation back:
//   eval E, depth D/S                              the search's move was played
//   eval E, depth D/S, best M eval B               another move, within the threshold
//   eval E, depth D/S, mistake, best M eval B      a mistake
std::string AnnotationComment(const AnnotatedMove& move);

// Writes an analysis of `analysed` into `record`: each analysed move's evaluation (moveEvals)
// and AnnotationComment (moveComments). False, with `record` untouched, when `record` is no
// longer the game analysed (another start or other moves).
bool NoteAnalysis(GameRecord& record, const GameRecord& analysed, const std::vector<AnnotatedMove>& moves);

// True for a comment that marks its move as a mistake, as AnnotationComment writes it.
bool CommentMarksMistake(std::string_view comment);

}  // namespace korvel
