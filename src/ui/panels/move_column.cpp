/*
 * Stacks the turn text, the game's heading and the move list, and fills them from the controller.
 * Nothing here listens to the controller: Follow has to be called after the game changes, and the
 * turn labels are blank until its first call. The controller is held by reference and must outlive
 * the column. TurnOf gathers the facts about the turn and leaves the wording to DescribeTurn.
 */
#include "ui/panels/move_column.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/game/game_controller.h"
#include "ui/panels/game_heading.h"
#include "ui/panels/move_list_view.h"

namespace korvel {

MoveColumn::MoveColumn(GameController& controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      layout_(new QVBoxLayout(this)),
      headline_(new QLabel(this)),
      detail_(new QLabel(this)),
      heading_(new GameHeading(this)),
      list_(new MoveListView(this)) {
  setObjectName("MoveColumn");
  // Wide enough for the longest headline and two moves of a multiple jump side by side.
  setFixedWidth(240);
  headline_->setWordWrap(true);
  layout_->setObjectName("MoveColumnLayout");
  layout_->setContentsMargins(6, 8, 8, 8);
  layout_->setSpacing(4);
  headline_->setObjectName("TurnText");
  headline_->setAccessibleName("Turn");
  QFont big = headline_->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  headline_->setFont(big);
  detail_->setObjectName("TurnDetail");
  detail_->setWordWrap(true);
  // The column sits on the board's dark background: light text on it (the list keeps its own
  // colours, so the palette goes to the labels alone).
  QPalette light = palette();
  light.setColor(QPalette::WindowText, QColor(235, 235, 235));
  for (QLabel* label : {headline_, detail_}) {
    label->setTextFormat(Qt::PlainText);
    label->setPalette(light);
  }
  layout_->addWidget(headline_);
  layout_->addWidget(detail_);
  layout_->addWidget(heading_);
  // The stretch gives the list the height that the labels above it leave over.
  layout_->addWidget(list_, 1);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(64, 64, 64));
  setPalette(dark);
  // Without this a plain child widget does not paint its Window colour, and the dark background
  // would not appear.
  setAutoFillBackground(true);
  connect(list_, &MoveListView::plyClicked, this, &MoveColumn::plyClicked);
}

void MoveColumn::Append(QWidget* widget, int stretch) { layout_->addWidget(widget, stretch); }

// Each call inserts at the top, so of two widgets prepended the later one stands higher.
void MoveColumn::Prepend(QWidget* widget) { layout_->insertWidget(0, widget); }

QString MoveColumn::TurnTextShown() const { return headline_->text() + "\n" + detail_->text(); }

void MoveColumn::Follow() {
  const GameController& game = controller_;
  list_->ShowGame(game.game());
  heading_->Follow(game.game().tags);
  const TurnText text = TurnOf(game);
  headline_->setText(QString::fromStdString(text.headline));
  detail_->setText(QString::fromStdString(text.detail));
}

TurnText TurnOf(const GameController& game) {
  TurnFacts facts;
  facts.sideToMove = game.board().sideToMove;
  facts.computerSide = game.ComputerSide();
  facts.analysing = game.Analysing();
  facts.thinking = game.ComputerToMove();
  facts.settingUp = game.SetupMode();
  facts.routeInProgress = game.RouteInProgress();
  // The setup test comes first, so a position still being set up is not checked for captures.
  facts.mustCapture = !game.SetupMode() && CaptureIsForced(game.board());
  facts.end = game.End();
  facts.resignedSide = game.ResignedSide();
  facts.drawAgreed = game.EndedBy() == PlayersEnd::kAgreement;
  facts.lostOnTimeSide = game.LostOnTimeSide();
  // The record's result and termination are passed on only while EndedBy is kUnsaid. In the other
  // cases the two facts keep their defaults, and the ending is described from the controller's own
  // facts above.
  if (game.EndedBy() == PlayersEnd::kUnsaid) {
    facts.recordedResult = game.game().result;
    facts.termination = game.game().tags.termination;
  }
  return DescribeTurn(facts);
}

}  // namespace korvel
