// "Show Eval": the evaluation of the shown position from Red's point of view, where it comes
// from (a net, the endgame database, the all-kings rule), what the database says and whether the
// position repeats an earlier one.
#include <cstdio>

#include "board/movegen.h"
#include "endgame/builtin_db.h"
#include "endgame/dtw_db.h"
#include "endgame/endgame_db.h"
#include "nn/net_choice.h"
#include "search/engine.h"
#include "search/search_state.h"
#include "ui/checkers_window.h"

namespace korvel {

namespace {

// Each side's limit and the total must all hold: with limits of 4, 4 and 6, a position of 4
// against 3 fits each side but fails on its 7 pieces.
bool Covers(const EndgameDb& db, const Board& board) {
  return db.loaded && board.pieceCount[kWhite] <= db.maxWhite && board.pieceCount[kBlack] <= db.maxBlack &&
         board.pieceCount[kWhite] + board.pieceCount[kBlack] <= db.maxPieces;
}

// The answer's form depends on the kind of database, and an empty string means there is nothing to
// show. Call it only for a position that Covers accepts.
std::string DatabaseText(const EndgameDb& db, const Board& board) {
  switch (db.kind) {
    case kDbKindBuiltIn:
      switch (ProbeBuiltinDb(board)) {
        case kDbWhiteWins:
          return "WHITE WIN";
        case kDbBlackWins:
          return "BLACK WIN";
        case kDbDraw:
          return "DRAW";
        default:
          return "DATABASE ERROR";
      }
    case kDbKindDistanceToWin: {
      const int w = ProbeDtwDb(board, 0);
      if (w == 0) return "DRAW";
      // The sign names the winner and the distance to 2001 is the count shown: 1990 reads as White
      // winning in 11, -1990 as Black winning in 11. Values outside both ranges give no text.
      if (w >= 1801) return "WHITE WINS IN " + std::to_string(std::abs(w - 2001));
      if (w <= -1801 && w > -100000) return "BLACK WINS IN " + std::to_string(std::abs(w + 2001));
      return "";
    }
    default: {
      // A position where either side has a capture is not looked up at all, whoever is to move.
      if (CaptureSources(board, kBlack) || CaptureSources(board, kWhite)) return "";
      const int result = LookupDriverDb(db, board, false);
      const bool whiteToMove = board.sideToMove == kWhite;
      // Results 1 and 2 are a win and a loss for the side to move, so the colour has to be worked
      // out: 2 with White to move is a black win.
      if (result == 3) return "db draw";
      if (result == 1) return whiteToMove ? "white win" : "black win";
      if (result == 2) return whiteToMove ? "black win" : "white win";
      return "";
    }
  }
}

}  // namespace

void CheckersWindow::ShowEval(const Board& board) {
  if (EngineBusy()) {
    // The evaluation buffers and the database belong to the search while it runs.
    ShowMessageText("The engine is busy; stop it to see the evaluation.");
    return;
  }
  // Created on first use and kept for later calls; after a failed allocation it stays null, so the
  // next call tries again.
  if (!evalState_) evalState_ = CreateSearchThreadState(engine_, engine_.accumulatorWidth);
  if (!evalState_) {
    ShowMessageText("Not enough memory for the evaluation.");
    return;
  }
  PlyEntry& root = evalState_->ply[0];
  root.board = board;
  ResetRootNetFields(root.net);
  // Points at the copy held in the ply entry, not at the parameter, so the pointer does not depend
  // on the caller's board living on.
  root.net.board = &root.board;
  int score = Evaluate(board, 0, evalState_->eval, root.net, 64);
  // Evaluate answers for the side to move; 120 with White to move becomes -120 in Red's view.
  if (board.sideToMove == kWhite) score = -score;

  const int index = NetIndexFor(board);
  // The index is checked against the loaded nets before the name is read, and "?" stands in when
  // it is out of range.
  std::string source = "net " + std::to_string(index) + " : " +
                       (index < engine_.nets.Size() ? engine_.nets[index].name : std::string("?"));
  const EndgameDb& db = engine_.database;
  if (db.loaded && db.kind == kDbKindBuiltIn && Covers(db, board))
    source = "endgame database (no net)";
  else if (!HasMen(board))
    source = "all-kings eval (no net)";

  std::string database;
  // A score of 2001 with either sign skips the lookup and leaves the database text empty.
  if (std::abs(score) != 2001 && Covers(db, board)) database = DatabaseText(db, board);

  std::string repetition;
  const int ply = engine_.game.currentPly;
  // Steps back two plies at a time so that the same side is to move: from ply 7 it compares 5, 3
  // and 1. Entries beyond the history's size are skipped.
  for (int earlier = ply - 2; earlier >= 0; earlier -= 2)
    if (earlier < kKeyHistorySize && engine_.keyHistory[earlier] == board.hashKey)
      repetition = "(Repetition)";

  char text[512];
  std::snprintf(text, sizeof text, "eval: %d   (%s)\nnumWhite: %d   numBlack: %d\n%s %s\n", score,
                source.c_str(), board.pieceCount[kWhite], board.pieceCount[kBlack], database.c_str(),
                repetition.c_str());
  ShowMessageText(text);
}

}  // namespace korvel
