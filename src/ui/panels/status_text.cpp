/*
 * Builds the panel's strings from a board, a game record or a search report, without touching a
 * widget. The free functions keep no state; ReportText does, carrying the last move and score from
 * one report to the next, so it needs Reset before a new search. EvalMeaning words a score seen
 * from Red's side and serves both the move note and the report lines. Search reports carry White's
 * view, so their score is negated before it gets there.
 */
#include "ui/panels/status_text.h"

#include <cstdio>

#include "board/move_text.h"
#include "board/movegen.h"
#include "board/score.h"
#include "game_records/pdn_move_text.h"

namespace korvel {

namespace {

// Depth beyond which the smile means something: shallower searches swing too much.
constexpr int kSmileDepth = 6;
// Both smile margins are measured from the computer's side and must be exceeded: 200 still gives
// the small smile and 40 gives none.
constexpr int kBroadSmileMargin = 200;
constexpr int kSmileMargin = 40;
// What an evaluation means in words, by its size.
constexpr int kEvenMargin = 10;
// Upper bounds that belong to their own band: 50 is still slightly better, 51 to 150 is better,
// and 151 is clearly ahead.
constexpr int kSlightMargin = 50;
constexpr int kBetterMargin = 150;

}  // namespace

std::string StatusLine(const Board& board, const StatusLimits& limits, bool searching) {
  char text[256];
  int length = std::snprintf(text, sizeof text, "Red: %d   White: %d                           ",
                             board.pieceCount[kBlack], board.pieceCount[kWhite]);
  if (limits.analysing)
    length +=
        std::snprintf(text + length, sizeof text - length, "Analyzing (to %d-ply)  ", limits.depthLimit);
  else
    length += std::snprintf(text + length, sizeof text - length, "Limits: %d-ply   %gs  ", limits.depthLimit,
                            static_cast<double>(limits.timeLimit));
  // The second trailing blank gives way to the searching mark (or to nothing).
  std::string line(text, length - 1);
  if (searching) line += "(searching...)";
  return line + "\n";
}

std::string GameEndLine(const Board& board, const GameEnd& end) {
  switch (end.reason) {
    case GameEndReason::kNoMove:
      // The side to move is the one left without a move, so it has lost: White to move means Red
      // wins.
      return board.sideToMove == kWhite ? "Red Wins\n" : "White Wins\n";
    case GameEndReason::kRepetition:
      return "Draw : the same position for the third time\n";
    case GameEndReason::kQuietPlies:
      return "Draw : 40 moves each without a capture or a man move\n";
    case GameEndReason::kDatabase:
    case GameEndReason::kPlyLimit:
      // Such an ending can go either way, so the stored result decides and not the side to move.
      return end.result == GameResult::kDraw        ? "Draw\n"
             : end.result == GameResult::kBlackWins ? "Red Wins\n"
                                                    : "White Wins\n";
    case GameEndReason::kNone:
      break;
  }
  return "";
}

std::string ShownMoveNote(const GameRecord& record, int recordedMoves) {
  const int ply = record.currentPly;
  if (ply <= 0)
    return recordedMoves > 0 ? "The start of the game (" + std::to_string(recordedMoves) +
                                   (recordedMoves == 1 ? " move" : " moves") + " recorded)\n"
                             : "";
  const int i = ply - 1;
  // Numbered as the move list numbers it: two plies to a number, Red's first.
  const int counted = i + (record.startPosition.sideToMove == kWhite ? 1 : 0);
  // With White to move at the start, ply 1 gives counted 1, printed as "1... " and White's move;
  // with Red to move there, ply 3 gives counted 2, printed as "2. ".
  std::string text = "After " + std::to_string(counted / 2 + 1) + (counted % 2 == 0 ? ". " : "... ") +
                     PdnMoveText(record.moves[i]) + (counted % 2 == 0 ? " (Red's move)" : " (White's move)");
  if (ply < recordedMoves) text += ", " + std::to_string(recordedMoves - ply) + " more recorded";
  text += "\n";
  // A comment takes the place of the evaluation. There may be fewer comments than moves, hence the
  // size check; moveEvals is indexed directly and needs an entry for the shown move.
  if (i < static_cast<int>(record.moveComments.size()) && !record.moveComments[i].empty())
    text += "Noted: " + record.moveComments[i] + "\n";
  else if (record.moveEvals[i] != kNoEval)
    text += "Noted: eval " + std::to_string(record.moveEvals[i]) +
            " (Red's view: " + EvalMeaning(record.moveEvals[i]) + ")\n";
  return text;
}

std::string EvalMeaning(int redScore) {
  char text[64];
  // Decisive scores must be caught first, or the margins below would call them merely clearly
  // ahead.
  if (IsDecisive(redScore)) {
    std::snprintf(text, sizeof text, redScore > 0 ? "Red wins in %d" : "White wins in %d",
                  PliesToEnd(redScore));
    return text;
  }
  // About 100 is a man.
  const int size = redScore < 0 ? -redScore : redScore;
  if (size <= kEvenMargin) return "about even";
  const char* side = redScore > 0 ? "Red" : "White";
  const char* how = size <= kSlightMargin   ? "slightly better"
                    : size <= kBetterMargin ? "better"
                                            : "clearly ahead";
  std::snprintf(text, sizeof text, "%s %s", side, how);
  return text;
}

void ReportText::Reset() {
  shownMove_ = kNoMove;
  shownScore_ = 0;
}

std::string ReportText::Lines(const SearchReport& report, int computerSide) {
  if (report.move != kNoMove) shownMove_ = report.move;
  if (report.hasScore) shownScore_ = report.score;
  const int shown = shownScore_;  // White's point of view

  // A smile when the computer's side is clearly winning, once the search is deep enough to mean it.
  const char* mood = "";
  if (report.depth > kSmileDepth) {
    // The score from the computer's side: -250 in White's view is 250 when the computer plays Red,
    // which earns the broad smile. With nobody or both sides it is 0, so no smile appears.
    const int own = computerSide == kBlack ? -shown : computerSide == kWhite ? shown : 0;
    if (own > kBroadSmileMargin)
      mood = ":-D  ";
    else if (own > kSmileMargin)
      mood = ":-)  ";
  }
  char line[512];
  std::string text = mood;
  std::snprintf(line, sizeof line, "Eval: %d (Red's view: %s)  Depth: %d/%d (%d/%d)  ", -shown,
                EvalMeaning(-shown).c_str(), report.depth, report.selectiveDepth, report.rootMovesDone,
                report.rootMoveCount);
  text += line;
  text += "\n";
  std::snprintf(line, sizeof line, "Move: %s   Time: %.2fs   Speed %d KN/s   Nodes: %s (db: %s) \n",
                MoveText(shownMove_).c_str(), report.seconds, report.speed, FormatCount(report.nodes).c_str(),
                FormatCount(report.databaseHits).c_str());
  text += line;
  // Appended outside the fixed buffer, so its 512 bytes put no limit on the variation.
  text += LineText(report.pv.data(), static_cast<int>(report.pv.size()));
  return text;
}

}  // namespace korvel
