// "Show Eval": the evaluation of the shown position from Red's point of view, where it comes
// from (a net, the endgame database, the all-kings rule), what the database says and whether the
// position repeats an earlier one.
#include <cstdio>

#include "board/apply_move.h"
#include "board/movegen.h"
#include "board/score.h"
#include "endgame/builtin_db.h"
#include "endgame/dtw_db.h"
#include "endgame/endgame_db.h"
#include "nn/net_choice.h"
#include "search/engine.h"
#include "search/search_state.h"
#include "ui/window/checkers_window.h"

namespace korvel {

namespace {

// The total is checked besides each side's own limit: with limits of 4, 4 and 7 pieces, four
// against four passes both sides and still fails.
bool Covers(const EndgameDb& db, const Board& board) {
  return db.loaded && board.pieceCount[kWhite] <= db.maxWhite && board.pieceCount[kBlack] <= db.maxBlack &&
         board.pieceCount[kWhite] + board.pieceCount[kBlack] <= db.maxPieces;
}

// An empty text means there is nothing to report, and ShowEval prints it as it is.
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
      // The sign names the winner whoever is to move, and the distance is how far the score lies
      // from WinAt(0): a score of WinAt(0) - 12 reads "WHITE WINS IN 12".
      if (w > kDecisiveScore) return "WHITE WINS IN " + std::to_string(std::abs(w - WinAt(0)));
      if (w < -kDecisiveScore && w > -100000) return "BLACK WINS IN " + std::to_string(std::abs(w + WinAt(0)));
      return "";
    }
    default: {
      // No lookup is made while either side has a capture, even the side not to move.
      if (CaptureSources(board, kBlack) || CaptureSources(board, kWhite)) return "";
      const int result = LookupDriverDb(db, board, false);
      const bool whiteToMove = board.sideToMove == kWhite;
      if (result == 3) return "db draw";
      // Results 1 and 2 are a win and a loss for the side to move: 1 with Black to move is "black
      // win", 2 with Black to move is "white win".
      if (result == 1) return whiteToMove ? "white win" : "black win";
      if (result == 2) return whiteToMove ? "black win" : "white win";
      return "";
    }
  }
}

}  // namespace

void CheckersWindow::ShowEval(const Board& board) {
  if (!controller_->EngineReady()) {
    ShowMessageText("The engine is still starting; try again in a moment.");
    return;
  }
  if (controller_->Searching() || controller_->TableBusy()) {
    // The database's caches belong to the search while it runs.
    ShowMessageText("The engine is busy; stop it to see the evaluation.");
    return;
  }
  // Created at the first request and kept for later ones; a failed creation is tried again next
  // time.
  if (!evalState_) evalState_ = CreateSearchThreadState(engine_, engine_.accumulatorWidth);
  if (!evalState_) {
    ShowMessageText("Not enough memory for the evaluation.");
    return;
  }
  PlyEntry& root = evalState_->ply[0];
  root.board = board;
  ResetRootNetFields(root.net);
  // Points at the copy inside the ply entry, not at the caller's board, since the entry outlives
  // this call.
  root.net.board = &root.board;
  int score = Evaluate(board, 0, evalState_->eval, root.net, 64);
  // The score comes for the side to move; turning it round for White gives Red's view, so +40 with
  // White to move is shown as -40.
  if (board.sideToMove == kWhite) score = -score;

  const int index = NetIndexFor(board);
  std::string source = "net " + std::to_string(index) + " : " +
                       (index < engine_.nets.Size() ? engine_.nets[index].name : std::string("?"));
  const EndgameDb& db = engine_.database;
  // Only the built-in kind replaces the net as the source. Other databases add their verdict below
  // and leave the net's name in place.
  if (db.loaded && db.kind == kDbKindBuiltIn && Covers(db, board))
    source = "endgame database (no net)";
  else if (!HasMen(board))
    source = "all-kings eval (no net)";

  std::string database;
  // A score of exactly WinAt(0), for either side, skips the database.
  if (std::abs(score) != WinAt(0) && Covers(db, board)) database = DatabaseText(db, board);

  // The same position with the same side to move earlier in the game.
  std::string repetition;
  const GameRecord& game = controller_->game();
  Board earlier = game.startPosition;
  // Compares before making each move, so the position reached at currentPly is not matched with
  // itself: at ply 4 the positions after 0, 1, 2 and 3 moves are compared.
  for (int ply = 0; ply < game.currentPly && game.moves[ply] != kNoMove; ++ply) {
    if (earlier.hashKey == board.hashKey) repetition = "(Repetition)";
    ApplyMove(earlier, game.moves[ply]);
  }

  char text[512];
  // snprintf cuts a text that would not fit the buffer.
  std::snprintf(text, sizeof text, "eval: %d   (%s)\nnumWhite: %d   numBlack: %d\n%s %s\n", score,
                source.c_str(), board.pieceCount[kWhite], board.pieceCount[kBlack], database.c_str(),
                repetition.c_str());
  ShowMessageText(text);
}

}  // namespace korvel
