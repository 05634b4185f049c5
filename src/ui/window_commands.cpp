// Everything the user orders from the menu bar, the panel's buttons or the keyboard.
#include <QApplication>
#include <QFileDialog>

#include "board/board.h"
#include "board/move_text.h"
#include "book/book_file.h"
#include "book/builtin_book.h"
#include "book/opening_book.h"
#include "game_records/game_file.h"
#include "search/engine.h"
#include "ui/board_window.h"
#include "ui/bottom_panel.h"
#include "ui/check_menu.h"
#include "ui/checkers_window.h"
#include "ui/level_dialog.h"

namespace korvel {

// The dialogs are held in replaceable function objects, so a path can be supplied without opening
// a window. QFileDialog returns an empty string when the user cancels, and LoadGame and SaveGame
// both take an empty path to mean that nothing is to be done.
std::function<QString(QWidget*, bool, const QString&)> BoardWindow::fileDialog =
    [](QWidget* parent, bool save, const QString& filter) {
      return save ? QFileDialog::getSaveFileName(parent, "Save Game", QString(), filter)
                  : QFileDialog::getOpenFileName(parent, "Load Game", QString(), filter);
    };

// The depth and seconds carry the current limits in and the choice out. All three references are
// written only after the dialog is accepted, so cancelling returns false and leaves the caller's
// values as they were.
std::function<bool(QWidget*, int&, float&, bool&)> BoardWindow::levelDialog =
    [](QWidget* parent, int& depth, float& seconds, bool& setTime) {
      LevelDialog dialog(parent, depth, seconds);
      if (dialog.exec() != QDialog::Accepted) return false;
      const LevelChoice choice = dialog.Choice();
      depth = choice.depth;
      setTime = choice.setTime;
      seconds = choice.seconds;
      return true;
    };

namespace {

constexpr const char* kSetupText =
    "BOARD SETUP MODE.       (Click GO to end) \n(shift+click to erase pieces) \n(alt+click on a piece to "
    "set that "
    "color to move)";
constexpr const char* kBusyText = "The computer is thinking; try again when it has moved.";

}  // namespace

void BoardWindow::OnCommand(int id) {
  // Each block of consecutive identifiers maps to its table by offset: kFirstDepthCommand + 2
  // picks kDepthChoices[2], and the last offset accepted here is 12. The literal counts must agree
  // with the table lengths, or an entry becomes unreachable or the index runs past the end.
  if (id >= kFirstDepthCommand && id < kFirstDepthCommand + 13) {
    SetDepthLimit(kDepthChoices[id - kFirstDepthCommand]);
  } else if (id >= kFirstTimeCommand && id < kFirstTimeCommand + 10) {
    SetTimeLimit(kTimeChoices[id - kFirstTimeCommand]);
  } else if (id >= kFirstHashCommand && id < kFirstHashCommand + 9) {
    SetHashSize(kHashChoices[id - kFirstHashCommand]);
  } else if (id >= kFirstThreadsCommand && id < kFirstThreadsCommand + 12) {
    SetThreads(kThreadChoices[id - kFirstThreadsCommand]);
  } else {
    switch (id) {
      case kExitCommand:
        close();
        break;
      case kNewGameCommand: {
        Board start;
        SetStartPosition(start);
        StartGame(start, true);
        break;
      }
      case kFlipBoardCommand:
        geometry.flipped = !geometry.flipped;
        PublishSnapshot();
        Redraw();
        break;
      case kComputerOffCommand:
        SetAnalysis(false);
        SetComputerSide(kComputerNobody);
        break;
      case kClearHashCommand:
        // The search works with this table too, so it is cleared only once StopThinking reports
        // success.
        if (StopThinking()) engine_.table.Clear();
        break;
      case kSaveGameCommand:
        SaveGame();
        break;
      case kLoadGameCommand:
        LoadGame();
        break;
      case kPositionEditCommand:
        // The same command enters and leaves setup. Entering needs the engine stopped first; if
        // StopThinking fails, setup mode stays off and the selection is kept.
        if (setupMode) {
          EndSetup();
        } else if (StopThinking()) {
          setupMode = true;
          ClearSelection();
          ShowMessageText(kSetupText);
          Redraw();
        }
        break;
      case kPastePositionCommand:
        PastePosition();
        break;
      case kCopyPositionCommand:
        CopyPosition();
        break;
      case kUserLevelCommand:
        ChooseLevel();
        break;
      case kCopyTranscriptCommand:
        CopyTranscript();
        break;
      case kPasteTranscriptCommand:
        PasteTranscript();
        break;
      case kPlaysBlackCommand:
        SetAnalysis(false);
        SetComputerSide(kComputerBlack);
        break;
      case kPlaysWhiteCommand:
        SetAnalysis(false);
        SetComputerSide(kComputerWhite);
        break;
      case kMoveNowCommand:
        MoveNowCommand();
        break;
      case kAnimationOffCommand:
      case kAnimationQuarterCommand:
      case kAnimationHalfCommand:
        animationSeconds = id == kAnimationOffCommand ? 0.0f : id == kAnimationQuarterCommand ? 0.25f : 0.5f;
        PublishSnapshot();
        break;
      case kAnalyzeCommand:
        SetAnalysis(true);
        break;
      case kFirstMoveButton:
        GoToPly(0);
        break;
      case kLastMoveButton:
        GoToPly(kGameSlots);
        break;
      case kPreviousMoveButton:
        GoToPly(engine_.game.currentPly - 1);
        break;
      case kNextMoveButton:
        GoToPly(engine_.game.currentPly + 1);
        break;
      case kRetractButton:
        // Two plies take back one move of each side, so the same side is to move again: from ply 6
        // this goes to ply 4.
        GoToPly(engine_.game.currentPly - 2);
        break;
      case kGoButton:
        // Setup ends before Go runs, so that Go starts from the finished position. The keyboard
        // focus then goes to client_, if there is one, instead of staying on the button.
        EndSetup();
        Go();
        if (client_) client_->setFocus();
        break;
      default:
        break;  // no other identifier reaches the window
    }
  }
  // No branch above returns early, so the marks are refreshed even after a cancelled dialog or a
  // refused stop.
  UpdateMenuMarks();
}

void BoardWindow::LoadGame() {
  const QString path = fileDialog(this, false, FileFilter());
  // The empty path is tested first so that cancelling the dialog does not interrupt a search. The
  // engine has to be at rest before LoadGameFile writes into engine_.game.
  if (path.isEmpty() || !StopThinking()) return;
  std::string problem;
  if (!LoadGameFile(engine_.game, path.toStdString(), problem)) {
    ShowMessageText("Couldn't read " + path + ": it " + QString::fromStdString(problem));
    return;
  }
  StartGame(engine_.game.startPosition, false);
}

void BoardWindow::SaveGame() {
  const QString path = fileDialog(this, true, FileFilter());
  if (path.isEmpty()) return;
  if (!SaveGameFile(engine_.game, path.toStdString())) ShowMessageText("Couldn't write " + path);
}

void BoardWindow::ChooseLevel() {
  int depth = depthLimit;
  float seconds = timeLimit;
  bool setTime = false;
  if (!levelDialog(this, depth, seconds, setTime)) return;
  SetDepthLimit(depth);
  // The depth is applied on every accepted choice, but the time limit changes only if the dialog
  // set setTime.
  if (setTime) SetTimeLimit(seconds);
}

void BoardWindow::ShowTableEntry() {
  const Board& board = engine_.board;
  const TTSlot slot = engine_.table.SelectSlot(board.hashKey, engine_.tableAge);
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
    // Negating a score turns its inequality round: "<= 40" becomes ">= -40". An exact bound stays
    // as it is.
    if (bound == kBoundUpper)
      bound = kBoundLower;
    else if (bound == kBoundLower)
      bound = kBoundUpper;
  }
  const char* boundText = bound == kBoundExact ? "=" : bound == kBoundLower ? ">=" : "<=";
  // Each arg() call fills the lowest-numbered marker still left, so the calls must keep this
  // order: the bound goes in before the score to give a line such as "Eval >= -40".
  ShowMessageText(QString("Depth  %1\nEval %2 %3\nMove  %4\nBoardEval  %5")
                      .arg(data.depth)
                      .arg(boundText)
                      .arg(score)
                      .arg(QString::fromStdString(MoveText(data.move)))
                      .arg(staticEval));
}

void BoardWindow::OnKey(int key, Qt::KeyboardModifiers modifiers) {
  const bool control = modifiers & Qt::ControlModifier;
  OpeningBook* book = engine_.book.get();
  switch (key) {
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_6:
    case Qt::Key_S:
      // The search reads the book, so it is edited only while the engine rests.
      if (!book) return;
      if (EngineBusy()) {
        ShowMessageText(kBusyText);
        return;
      }
      if (key == Qt::Key_6) {
        RemoveBookPosition(*book, engine_.board.hashKey, false);
      } else if (key == Qt::Key_S) {
        const int saved = SaveUserBook(*book, kBookFileName);
        ShowMessageText(saved == kBookSaveFailed ? QString("Couldn't write %1").arg(kBookFileName)
                                                 : QString("%1 Positions Saved").arg(saved));
      } else {
        // Qt's digit key codes are consecutive, so the subtraction turns keys 2, 3 and 4 into the
        // values -1, 0 and 1. Another key added to this group needs its own branch, or it would be
        // stored as an unintended value.
        AddBookPosition(*book, engine_.board.hashKey, key - Qt::Key_3, false);
      }
      return;
    case Qt::Key_Left:
      GoToPly(engine_.game.currentPly - 1);
      return;
    case Qt::Key_Right:
      GoToPly(engine_.game.currentPly + 1);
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
  // Jumping to either end is allowed when the computer plays no side and the engine is idle or in
  // analysis mode. Otherwise End and Home do nothing.
  const bool free = engine_.computerSide.load() == kComputerNobody && (!EngineBusy() || analysisMode);
  switch (key) {
    case Qt::Key_End:
      if (free) GoToPly(kGameSlots);
      return;
    case Qt::Key_Home:
      if (free) GoToPly(0);
      return;
    case Qt::Key_A:
      SetAnalysis(!analysisMode);
      return;
    case Qt::Key_E:
      ShowEval(engine_.board);
      return;
    case Qt::Key_G:
      Go();
      return;
    case Qt::Key_H:
      // Clearing needs a stopped search, and stopping also interrupts a running analysis, so
      // analysis is started again once the table is empty.
      if (!StopThinking()) return;
      engine_.table.Clear();
      ShowMessageText("Hash Cleared");
      StartAnalysisIfOn();
      return;
    case Qt::Key_M:
      MoveNowCommand();
      return;
    case Qt::Key_T:
      ShowTableEntry();
      return;
    default:
      return;
  }
}

void CheckersWindow::OnCommand(int id) {
  if (id == kShowEvalCommand) {
    ShowEval(engine_.board);
    // Returning here skips the refresh at the end of BoardWindow::OnCommand, so this branch does
    // its own.
    UpdateMenuMarks();
    return;
  }
  BoardWindow::OnCommand(id);
}

}  // namespace korvel
