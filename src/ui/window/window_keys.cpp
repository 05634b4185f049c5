// The keys of the board: the book editing keys, the table entry, and the single-letter commands
// of the description, beside the menus' own shortcuts.
#include "board/board.h"
#include "board/move_text.h"
#include "book/book_file.h"
#include "book/builtin_book.h"
#include "book/opening_book.h"
#include "search/engine.h"
#include "ui/window/checkers_window.h"
#include "ui/window/window_texts.h"

namespace korvel {

void CheckersWindow::ShowTableEntry() {
  if (!EngineReadyOrSaySo()) return;
  // The search writes the table and a re-size replaces it: read it only while both rest.
  if (controller_->Searching() || controller_->TableBusy()) {
    ShowMessageText(kBusyText);
    return;
  }
  const Board& board = controller_->board();
  const TTSlot slot = engine_.table.SelectSlot(board.hashKey, engine_.table.Age());
  TTData data;
  if (!engine_.table.Read(slot, data)) {
    ShowMessageText("No TT Entry for board");
    return;
  }
  int score = data.score, staticEval = data.staticEval;
  int bound = data.bound;
  // The table keeps both numbers for the side that moved into the position; read them as Red's.
  if (board.sideToMove == kBlack) {
    score = -score;
    staticEval = -staticEval;
    if (bound == kBoundUpper)
      bound = kBoundLower;
    else if (bound == kBoundLower)
      bound = kBoundUpper;
  }
  const char* boundText = bound == kBoundExact ? "=" : bound == kBoundLower ? ">=" : "<=";
  ShowMessageText(QString("Depth  %1\nEval %2 %3\nMove  %4\nBoardEval  %5")
                      .arg(data.depth)
                      .arg(boundText)
                      .arg(score)
                      .arg(QString::fromStdString(MoveText(data.move)))
                      .arg(staticEval));
}

void CheckersWindow::OnKey(int key, Qt::KeyboardModifiers modifiers) {
  GameController& game = *controller_;
  const bool control = modifiers & Qt::ControlModifier;
  // Ctrl+C and Ctrl+V are the transcript's; any other key held with Ctrl, Alt or Meta is not one
  // of the bare-key commands below (the menus' own shortcuts reach their actions elsewhere).
  const bool bare = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (!bare && !(control && (key == Qt::Key_C || key == Qt::Key_V))) return;
  switch (key) {
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_6:
    case Qt::Key_S: {
      OpeningBook* book = game.EngineReady() ? engine_.book.get() : nullptr;
      if (!book) {
        ShowMessageText(kStartingText);
        return;
      }
      // The search reads the book, so it is edited only while the engine rests.
      if (game.Searching()) {
        ShowMessageText(kBusyText);
        return;
      }
      if (key == Qt::Key_6) {
        RemoveBookPosition(*book, game.board().hashKey, false);
      } else if (key == Qt::Key_S) {
        std::string problem;  // a file of that name that is no book is not written over
        const int saved = SaveUserBook(*book, kBookFileName, &problem);
        ShowMessageText(saved != kBookSaveFailed ? QString("%1 Positions Saved").arg(saved)
                        : problem.empty()        ? QString("Couldn't write %1").arg(kBookFileName)
                                          : QString::fromStdString("Couldn't save the book: " + problem));
      } else {
        AddBookPosition(*book, game.board().hashKey, key - Qt::Key_3, false);
      }
      return;
    }
    case Qt::Key_Left:
      ShowPly(game.ply() - 1);
      UpdateMenuMarks();
      return;
    case Qt::Key_Right:
      ShowPly(game.ply() + 1);
      UpdateMenuMarks();
      return;
    case Qt::Key_C:
      control ? CopyTranscript() : CopyPosition();
      return;
    case Qt::Key_V:
      control ? PasteGame() : PastePosition();
      return;
    default:
      break;
  }
  const bool free = game.ComputerSide() == kComputerNobody && (!game.Thinking() || game.Analysing());
  switch (key) {
    case Qt::Key_End:
      if (!free) return;
      ShowPly(kGameSlots);
      UpdateMenuMarks();
      return;
    case Qt::Key_Home:
      if (!free) return;
      ShowPly(0);
      UpdateMenuMarks();
      return;
    case Qt::Key_A:
      if (!EngineReadyOrSaySo()) return;
      game.SetAnalysis(!game.Analysing());
      UpdateMenuMarks();
      return;
    case Qt::Key_E:
      ShowEval(game.board());
      return;
    case Qt::Key_G:
      Go();
      UpdateMenuMarks();
      return;
    case Qt::Key_H:
      if (!EngineReadyOrSaySo()) return;
      game.ClearHash();
      ShowMessageText("Hash Cleared");
      return;
    case Qt::Key_M:
      game.MoveNow();
      return;
    case Qt::Key_T:
      ShowTableEntry();
      return;
    default:
      return;
  }
}

}  // namespace korvel
