// What each command of the menu bar and each button of the panel does: every action connected
// to its operation, in the order of the menus.
#include <QAction>
#include <QPushButton>
#include <algorithm>

#include "board/board.h"
#include "search/engine.h"
#include "ui/game/draw_offer.h"
#include "ui/panels/bottom_panel.h"
#include "ui/window/analysis_tools.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"
#include "ui/window/game_files.h"
#include "ui/window/help_about.h"
#include "ui/window/play_tools.h"
#include "ui/window/window_texts.h"

namespace korvel {

// Runs the operation first and refreshes the menu marks after it, so the marks show the resulting
// state even when the user cancelled a dialog. With the window as context object, the connection
// ends when the window is destroyed.
void CheckersWindow::Wire(QAction* action, std::function<void()> operation) {
  connect(action, &QAction::triggered, this, [this, operation = std::move(operation)] {
    operation();
    UpdateMenuMarks();
  });
}

void CheckersWindow::ConnectCommands() {
  const MenuActions& a = menu_->actions();
  GameController& game = *controller_;

  Wire(a.newGame, [this] { NewGame(); });
  Wire(a.loadGame, [this] { files_->Load(); });
  Wire(a.saveGame, [this] { files_->Save(); });
  Wire(a.analyseGame, [this] { analysisTools_->AnalyseGame(); });
  Wire(a.takeBack, [this] { StepToPlayersTurn(-1); });
  Wire(a.forward, [this] { StepToPlayersTurn(1); });
  Wire(a.hint, [this] { Hint(); });
  Wire(a.moveNow, [&game] { game.MoveNow(); });
  Wire(a.resign, [this] { Resign(); });
  Wire(a.offerDraw, [this] {
    view_->ClearSelection();
    drawOffer_->Offer();
  });
  Wire(a.exit, [this] { close(); });

  Wire(a.positionEdit, [this] { TogglePositionEdit(); });
  Wire(a.copyPosition, [this] { CopyPosition(); });
  Wire(a.pastePosition, [this] { PastePosition(); });
  Wire(a.copyTranscript, [this] { CopyTranscript(); });
  Wire(a.pasteTranscript, [this] { PasteTranscript(); });

  Wire(a.computerOff, [this] { SetComputerRole(kComputerNobody); });
  // The side the user sees as Red is kBlack in the code, so this item hands the computer
  // kComputerBlack.
  Wire(a.playsRed, [this] { SetComputerRole(kComputerBlack); });
  Wire(a.playsWhite, [this] { SetComputerRole(kComputerWhite); });
  Wire(a.playsBoth, [this] { SetComputerRole(kComputerBoth); });
  Wire(a.analyze, [&game] { game.SetAnalysis(true); });
  // Each item's number is read here, once, and kept in the lambda. The menu must have set the data
  // before this runs; a later change to it has no effect.
  for (QAction* item : a.depths)
    Wire(item, [this, depth = item->data().toInt()] {
      controller_->SetDepthLimit(depth);
      UpdateStatus();
    });
  for (QAction* item : a.times)
    Wire(item, [this, seconds = item->data().toFloat()] {
      controller_->SetTimeLimit(seconds);
      UpdateStatus();
    });
  for (QAction* item : a.threads)
    Wire(item, [&game, count = item->data().toInt()] { game.SetThreads(count); });
  for (QAction* item : a.hashSizes)
    Wire(item, [&game, megabytes = item->data().toInt()] { game.ResizeHash(megabytes); });
  Wire(a.userLevel, [this] { ChooseLevel(); });
  for (QAction* item : a.levels) Wire(item, [&game, level = item->data().toInt()] { game.SetLevel(level); });
  Wire(a.rating, [this] { playTools_->ShowRating(); });
  Wire(a.buildDatabase, [this] { analysisTools_->BuildDatabase(); });

  Wire(a.flipBoard, [this] { view_->SetFlipped(!view_->geometry.flipped); });
  Wire(a.squareNumbers, [this] { view_->SetSquareNumbers(!view_->squareNumbers); });
  Wire(a.animationOff, [this] { view_->animationSeconds = 0.0f; });
  Wire(a.animationQuarter, [this] { view_->animationSeconds = 0.25f; });
  Wire(a.animationHalf, [this] { view_->animationSeconds = 0.5f; });

  Wire(a.showEval, [this] { ShowEval(controller_->board()); });
  Wire(a.clearHash, [&game] { game.ClearHash(); });

  Wire(a.controlsHelp, [this] { ShowControlsHelp(this); });
  Wire(a.about, [this] { ShowAboutBox(); });

  // The panel's buttons, as the template names them.
  const std::pair<int, std::function<void()>> buttons[] = {
      {kFirstMoveButton, [this] { ShowPly(0); }},
      {kLastMoveButton, [this] { ShowPly(kGameSlots); }},
      {kPreviousMoveButton, [this] { ShowPly(controller_->ply() - 1); }},
      {kNextMoveButton, [this] { ShowPly(controller_->ply() + 1); }},
      {kGoButton, [this] { Go(); }},
      {kRetractButton, [this] { Retract(); }},
  };
  // Each lambda copies its operation, because the array is gone when this method returns while the
  // buttons go on firing.
  for (const auto& [id, operation] : buttons)
    connect(panel_->Button(id), &QPushButton::clicked, this, [this, operation] {
      operation();
      UpdateMenuMarks();
    });
}

// Nothing is touched until both questions are answered: the dialog fills the choice, ConfirmDrop
// may still refuse, and only then is the old game cleared and the new one started from that
// choice.
void CheckersWindow::NewGame() {
  // The colour, the level and the clock first: Cancel there leaves the game as it is.
  NewGameChoice choice = playTools_->DialogChoice();
  if (!services_.newGameDialog(this, choice)) return;
  if (!files_->ConfirmDrop("starting a new game")) return;
  ClearForNewGame();
  playTools_->StartGame(choice);
}

void CheckersWindow::TogglePositionEdit() {
  GameController& game = *controller_;
  if (game.SetupMode()) {
    FinishSetup();  // as Done does
  } else {
    view_->ClearSelection();
    game.BeginSetup();  // the status then says how set-up works
  }
}

// Analysis is switched off before the side is set, so choosing any of the four roles also leaves
// analysis mode.
void CheckersWindow::SetComputerRole(int side) {
  controller_->SetAnalysis(false);
  controller_->SetComputerSide(side);
}

// The ply is passed on without a range check: the Previous button at the start sends -1, and the
// Last button sends kGameSlots whatever the length of the game. Limiting it is left to GoToPly.
void CheckersWindow::ShowPly(int ply) {
  view_->ClearSelection();
  view_->EndBanner();
  controller_->GoToPly(ply);
}

void CheckersWindow::Retract() {
  view_->ClearSelection();
  view_->EndBanner();
  controller_->Retract();
}

void CheckersWindow::StepToPlayersTurn(int direction) {
  // Take Back while the computer thinks stops it and takes back the player's move.
  if (direction < 0 && controller_->Thinking()) {
    Retract();
    return;
  }
  ShowPly(PlayersTurnFrom(direction));
}

void CheckersWindow::Go() {
  // Set-up mode is tested before the controller's Go() is called, while the mode the user pressed
  // Go in still holds.
  if (controller_->SetupMode()) engineText_.clear();
  view_->ClearSelection();
  controller_->Go();
  // A clicked button can hold the keyboard focus; this gives it back to the board.
  view_->setFocus();
}

void CheckersWindow::Hint() {
  view_->ClearSelection();
  // True means the request was taken up. On false the user gets a message only if the computer is
  // thinking; otherwise nothing is shown.
  if (controller_->RequestHint()) {
    ShowMessageText("Looking for a hint ...");
    return;
  }
  if (controller_->Thinking())
    ShowAboveReports("No hint now: the computer is thinking about its own move. Ask again on your turn.");
}

void CheckersWindow::ShowAboveReports(const QString& text) {
  // The search's reports would cover the text at once: it stands above them until it ends.
  thinkingNote_.clear();
  // Search id 0 stands for no search. The note then stays empty and the text is shown just once,
  // by the last line.
  notedSearch_ = controller_->CurrentSearchId();
  if (notedSearch_ != 0) thinkingNote_ = text.toStdString() + "\n";
  // The status is brought up to date first, because the next line appends the panel's status text
  // to the message.
  UpdateStatus();
  ShowMessageText(text + "\n" + panel_->StatusText());
}

void CheckersWindow::Resign() {
  view_->ClearSelection();
  // In set-up or after the end there is no game to give up, so the question is not even asked.
  if (controller_->SetupMode() || controller_->Finished()) return;
  // A slip of the mouse must not end the game.
  const int side = controller_->ResigningSide();
  const QString loser = side == kBlack ? "Red" : "White";
  if (!services_.confirmBox(this, "Resign", "Resign the game? " + loser + " gives up, and " +
                                                (side == kBlack ? "White" : "Red") + " wins."))
    return;
  controller_->Resign();
}

// Callers return at once on false; by then the user has already been told that the engine is
// starting.
bool CheckersWindow::EngineReadyOrSaySo() {
  if (controller_->EngineReady()) return true;
  ShowMessageText(kStartingText);
  return false;
}

void CheckersWindow::ShowAboutBox() {
  if (!EngineReadyOrSaySo()) return;
  ShowAbout(this, CurrentAboutFacts(engine_));
}

// Works out the target ply without moving there. Example: the computer has White, Red began and
// the game stands at ply 4. Back gives ply 3, where White is to move, so the step goes on to ply
// 2, Red's turn.
int CheckersWindow::PlayersTurnFrom(int direction) const {
  const GameController& game = *controller_;
  const int recorded = game.RecordedMoves();
  int ply = std::clamp(game.ply() + direction, 0, recorded);
  const int computer = game.ComputerSide();
  if (computer != kComputerBlack && computer != kComputerWhite) return ply;  // one ply at a time
  // Against the computer a step goes on past its moves to the player's next turn, where there is one.
  const int first = game.game().startPosition.sideToMove;
  // Sides alternate from the start position, so even plies belong to the side that began and odd
  // ones to the other. The 1 - first relies on the two sides being numbered 0 and 1.
  auto sideToMoveAt = [first](int p) { return (p % 2 == 0) ? first : 1 - first; };
  // The second step is taken only if it stays within the record. With 5 moves recorded and the
  // computer to move at ply 5, Forward from ply 4 stops at 5 instead of going to 6.
  if (sideToMoveAt(ply) == computer && ply + direction >= 0 && ply + direction <= recorded) ply += direction;
  return ply;
}

// The dialog opens with the current limits and changes only these local copies, so Cancel leaves
// the controller as it was.
void CheckersWindow::ChooseLevel() {
  int depth = controller_->DepthLimit();
  float seconds = controller_->TimeLimit();
  bool setTime = false;
  if (!services_.levelDialog(this, depth, seconds, setTime)) return;
  controller_->SetDepthLimit(depth);
  // The time limit is written only when the dialog reports that it was set; the depth is written
  // on every accepted choice.
  if (setTime) controller_->SetTimeLimit(seconds);
  UpdateStatus();
}

}  // namespace korvel
