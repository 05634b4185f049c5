// The side to move while a position is set up: a menu item pair in the Edit menu and a choice in
// the panel, both shown as the position has it. (Alt+click on a piece does the same, but most
// window managers take Alt+click for themselves.) Beside it Done, which ends set-up with each side
// played as before, where GO would give the computer the side to move.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

#include "ui/panels/bottom_panel.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"

namespace korvel {

void CheckersWindow::AddSetupSideControls() {
  QAction* edit = menu_->actions().positionEdit;
  QMenu* editMenu = menu_->actions().editMenu;
  auto* sides = new QMenu("Side to &Move", editMenu);
  sides->setObjectName("SetupSideMenu");
  auto* group = new QActionGroup(sides);
  group->setObjectName("SetupSideGroup");
  group->setExclusive(true);
  for (const int side : {kBlack, kWhite}) {
    QAction* item = sides->addAction(side == kBlack ? "&Red to Move" : "&White to Move");
    item->setObjectName(side == kBlack ? "SetupRedToMoveAction" : "SetupWhiteToMoveAction");
    item->setCheckable(true);
    group->addAction(item);
    setupSideActions_[side] = item;
    connect(item, &QAction::triggered, this, [this, side] { SetSetupSideToMove(side); });
  }
  const QList<QAction*> items = editMenu->actions();
  const qsizetype after = items.indexOf(edit) + 1;
  editMenu->insertMenu(after < items.size() ? items[after] : nullptr, sides);
  setupSideMenu_ = sides;

  setupSideChoice_ = new QComboBox;
  setupSideChoice_->setObjectName("SetupSideToMove");
  setupSideChoice_->setAccessibleName("Side to move in set-up");
  setupSideChoice_->addItem("Red to move", kBlack);
  setupSideChoice_->addItem("White to move", kWhite);
  setupSideChoice_->setFocusPolicy(Qt::TabFocus);
  panel_->AddControl(kSetupSideControl, setupSideChoice_, 349, 2, 62, 14);
  connect(setupSideChoice_, &QComboBox::activated, this,
          [this](int index) { SetSetupSideToMove(setupSideChoice_->itemData(index).toInt()); });

  setupDone_ = new QPushButton("Do&ne");
  setupDone_->setObjectName("SetupDoneButton");
  setupDone_->setAccessibleName("Done: end set-up, keeping your side");
  setupDone_->setToolTip("End set-up: you keep your side, and the computer plays its own when its turn comes");
  setupDone_->setFocusPolicy(Qt::TabFocus);
  panel_->AddControl(kSetupDoneControl, setupDone_, 349, 18, 62, 14);
  connect(setupDone_, &QPushButton::clicked, this, [this] {
    FinishSetup();
    UpdateMenuMarks();
    view_->setFocus();
  });

  connect(controller_.get(), &GameController::PositionChanged, this, [this] { FollowSetupSide(); });
  connect(controller_.get(), &GameController::StateChanged, this, [this] { FollowSetupSide(); });
  FollowSetupSide();
}

void CheckersWindow::SetSetupSideToMove(int side) {
  GameController& game = *controller_;
  if (!game.SetupMode() || game.board().sideToMove == side) return;
  Board board = game.board();
  board.sideToMove = side;
  game.EditSetup(board);
  view_->update();
}

void CheckersWindow::FinishSetup() {
  engineText_.clear();
  controller_->FinishSetup();
}

void CheckersWindow::FollowSetupSide() {
  const bool setup = controller_->SetupMode();
  const int side = controller_->board().sideToMove;
  if (setupSideMenu_) setupSideMenu_->setEnabled(setup);
  for (const int s : {kBlack, kWhite})
    if (setupSideActions_[s]) setupSideActions_[s]->setChecked(side == s);
  if (setupDone_) setupDone_->setVisible(setup);
  if (setupSideChoice_) {
    setupSideChoice_->setVisible(setup);
    setupSideChoice_->setCurrentIndex(setupSideChoice_->findData(side));
  }
}

}  // namespace korvel
