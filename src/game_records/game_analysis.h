#pragma once
// What an analysis of a played game finds and writes: for each move the evaluation of the
// position it led to and the search's own choice before it, a mark when it loses more than a
// threshold against that choice, the comment it gets, and those notes written into a record.
// The analysis itself, which replays the game and searches it, is play/analyse_game.h.
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "board/move.h"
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
