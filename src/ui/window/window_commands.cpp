// Everything the user orders from the menu bar, the panel's buttons or the keyboard.
#include <QApplication>

#include "board/board.h"
#include "board/move_text.h"
#include "book/book_file.h"
#include "book/builtin_book.h"
#include "book/opening_book.h"
#include "search/engine.h"
#include "ui/panels/bottom_panel.h"
#include "ui/window/analysis_tools.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "ui/window/help_about.h"
#include "ui/window/level_dialog.h"

namespace korvel {

std::function<bool(QWidget*, int&, float&, bool&)> CheckersWindow::levelDialog =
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
    "BOARD SETUP MODE.       (Click GO to end) \n(shift+click to erase pieces) \n(the side to move: the choice "
    "beside the buttons, or Edit > Side to Move)";
constexpr const char* kBusyText = "The engine is busy; stop it (Move Now, or the Computer menu) and try again.";
constexpr const char* kStartingText = "The engine is still starting; try again in a moment.";

}  // namespace

void CheckersWindow::OnCommand(int id) {
  GameController& game = *controller_;
  if (id >= kFirstDepthCommand && id < kFirstDepthCommand + 13) {
    game.SetDepthLimit(kDepthChoices[id - kFirstDepthCommand]);
    UpdateStatus();
  } else if (id >= kFirstTimeCommand && id < kFirstTimeCommand + 10) {
    game.SetTimeLimit(kTimeChoices[id - kFirstTimeCommand]);
    UpdateStatus();
  } else if (id >= kFirstHashCommand && id < kFirstHashCommand + 9) {
    game.ResizeHash(kHashChoices[id - kFirstHashCommand]);
  } else if (id >= kFirstThreadsCommand && id < kFirstThreadsCommand + 12) {
    game.SetThreads(kThreadChoices[id - kFirstThreadsCommand]);
  } else {
    switch (id) {
      case kExitCommand:
        close();
        break;
      case kNewGameCommand: {
        if (!ConfirmDropGame("starting a new game")) break;
        Board start;
        SetStartPosition(start);
        view_->ClearSelection();
        view_->EndBanner();
        engineText_.clear();
        game.NewGame(start);
        break;
      }
      case kFlipBoardCommand:
        view_->SetFlipped(!view_->geometry.flipped);
        break;
      case kComputerOffCommand:
        game.SetAnalysis(false);
        game.SetComputerSide(kComputerNobody);
        break;
      case kClearHashCommand:
        game.ClearHash();
        break;
      case kSaveGameCommand:
        SaveGame();
        break;
      case kLoadGameCommand:
        LoadGame();
        break;
      case kPositionEditCommand:
        if (game.SetupMode()) {
          engineText_.clear();
          game.EndSetup();
        } else {
          view_->ClearSelection();
          game.BeginSetup();
          ShowMessageText(kSetupText);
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
        game.SetAnalysis(false);
        game.SetComputerSide(kComputerBlack);
        break;
      case kPlaysWhiteCommand:
        game.SetAnalysis(false);
        game.SetComputerSide(kComputerWhite);
        break;
      case kMoveNowCommand:
        game.MoveNow();
        break;
      case kAnimationOffCommand:
      case kAnimationQuarterCommand:
      case kAnimationHalfCommand:
        view_->animationSeconds =
            id == kAnimationOffCommand ? 0.0f : id == kAnimationQuarterCommand ? 0.25f : 0.5f;
        break;
      case kAnalyzeCommand:
        game.SetAnalysis(true);
        break;
      case kShowEvalCommand:
        ShowEval(game.board());
        break;
      case kAnalyseGameCommand:
        analysisTools_->AnalyseGame();
        break;
      case kBuildDatabaseCommand:
        analysisTools_->BuildDatabase();
        break;
      case kFirstMoveButton:
        view_->ClearSelection();
        view_->EndBanner();
        game.GoToPly(0);
        break;
      case kLastMoveButton:
        view_->ClearSelection();
        view_->EndBanner();
        game.GoToPly(kGameSlots);
        break;
      case kPreviousMoveButton:
        view_->ClearSelection();
        view_->EndBanner();
        game.GoToPly(game.ply() - 1);
        break;
      case kNextMoveButton:
        view_->ClearSelection();
        view_->EndBanner();
        game.GoToPly(game.ply() + 1);
        break;
      case kRetractButton:
        view_->ClearSelection();
        view_->EndBanner();
        game.Retract();
        break;
      case kTakeBackCommand:
      case kForwardCommand:
        view_->ClearSelection();
        view_->EndBanner();
        if (id == kTakeBackCommand && game.Thinking())
          game.Retract();  // stops the computer and takes back the player's move
        else
          game.GoToPly(PlayersTurnFrom(id == kTakeBackCommand ? -1 : 1));
        break;
      case kSquareNumbersCommand:
        view_->SetSquareNumbers(!view_->squareNumbers);
        break;
      case kHintCommand:
        view_->ClearSelection();
        if (game.RequestHint()) ShowMessageText("Looking for a hint ...");
        break;
      case kResignCommand:
        view_->ClearSelection();
        game.Resign();
        break;
      case kControlsHelpCommand:
        ShowControlsHelp(this);
        break;
      case kAboutCommand:
        if (!game.EngineReady()) {
          ShowMessageText(kStartingText);
          break;
        }
        ShowAbout(this, CurrentAboutFacts(engine_));
        break;
      case kGoButton:
        if (game.SetupMode()) engineText_.clear();
        view_->ClearSelection();
        game.Go();
        view_->setFocus();
        break;
      default:
        break;  // no other identifier reaches the window
    }
  }
  UpdateMenuMarks();
}

int CheckersWindow::PlayersTurnFrom(int direction) const {
  const GameController& game = *controller_;
  const int recorded = game.RecordedMoves();
  int ply = std::clamp(game.ply() + direction, 0, recorded);
  const int computer = game.ComputerSide();
  if (computer != kComputerBlack && computer != kComputerWhite) return ply;  // one ply at a time
  // Against the computer a step goes on past its moves to the player's next turn, where there is one.
  const int first = game.game().startPosition.sideToMove;
  auto sideToMoveAt = [first](int p) { return (p % 2 == 0) ? first : 1 - first; };
  if (sideToMoveAt(ply) == computer && ply + direction >= 0 && ply + direction <= recorded) ply += direction;
  return ply;
}

void CheckersWindow::ChooseLevel() {
  int depth = controller_->DepthLimit();
  float seconds = controller_->TimeLimit();
  bool setTime = false;
  if (!levelDialog(this, depth, seconds, setTime)) return;
  controller_->SetDepthLimit(depth);
  if (setTime) controller_->SetTimeLimit(seconds);
  UpdateStatus();
}

void CheckersWindow::ShowTableEntry() {
  if (!controller_->EngineReady()) {
    ShowMessageText(kStartingText);
    return;
  }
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
      OnCommand(kPreviousMoveButton);
      return;
    case Qt::Key_Right:
      OnCommand(kNextMoveButton);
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
      if (free) OnCommand(kLastMoveButton);
      return;
    case Qt::Key_Home:
      if (free) OnCommand(kFirstMoveButton);
      return;
    case Qt::Key_A:
      if (!game.EngineReady()) {
        ShowMessageText(kStartingText);
        return;
      }
      game.SetAnalysis(!game.Analysing());
      UpdateMenuMarks();
      return;
    case Qt::Key_E:
      ShowEval(game.board());
      return;
    case Qt::Key_G:
      OnCommand(kGoButton);
      return;
    case Qt::Key_H:
      if (!game.EngineReady()) {
        ShowMessageText(kStartingText);
        return;
      }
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
