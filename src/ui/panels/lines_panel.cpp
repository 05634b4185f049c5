/*
 * Takes what it shows from three setters and sends out what the user does as signals. Lines arrive
 * through SetLines, the state of the board through ShowPlayedOut and the chosen number through
 * ShowCount. A click on a move or a button changes nothing here by itself: the mark, the text and
 * the buttons follow when the owner answers with ShowPlayedOut.
 */
#include "ui/panels/lines_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "search/search_request.h"
#include "ui/panels/lines_view.h"
#include "ui/panels/panel_title.h"

namespace korvel {

LinesPanel::LinesPanel(QWidget* parent)
    : QWidget(parent),
      view_(new LinesView(this)),
      count_(new QSpinBox(this)),
      waiting_(new QLabel("The lines follow as the engine searches.", this)),
      where_(new QLabel(this)),
      previous_(new QPushButton("<", this)),
      next_(new QPushButton(">", this)),
      back_(new QPushButton("Back to the game", this)) {
  setObjectName("AnalysisLinesPanel");
  setAccessibleName("Analysis lines");
  QPalette light = palette();
  light.setColor(QPalette::WindowText, QColor(235, 235, 235));

  QLabel* title = PanelTitle("Best lines", "AnalysisLinesTitle", this);
  count_->setObjectName("AnalysisLinesChoice");
  count_->setAccessibleName("Number of lines");
  count_->setRange(1, kMaxSearchLines);
  count_->setToolTip("How many of the best moves the analysis shows, each searched in full.");
  auto* heading = new QHBoxLayout;
  heading->setContentsMargins(0, 0, 0, 0);
  heading->addWidget(title);
  heading->addStretch(1);
  heading->addWidget(count_);

  // Said as the status text says it: the figure is Red's, and the words read it.
  auto* caption = new QLabel("Red's view: above 0 Red is ahead. Click a move to see the line played out.", this);
  caption->setObjectName("AnalysisLinesCaption");
  caption->setWordWrap(true);
  QFont small = caption->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  caption->setFont(small);
  waiting_->setObjectName("AnalysisLinesWaiting");
  waiting_->setFont(small);
  where_->setObjectName("AnalysisLinesWhere");
  where_->setWordWrap(true);
  previous_->setObjectName("LinePreviousMoveButton");
  previous_->setAccessibleName("Line: move back");
  next_->setObjectName("LineNextMoveButton");
  next_->setAccessibleName("Line: move on");
  back_->setObjectName("BackToGameButton");
  // Tab still reaches these buttons, but a click does not take the keyboard focus from the widget
  // that has it.
  for (QPushButton* button : {previous_, next_, back_}) button->setFocusPolicy(Qt::TabFocus);
  previous_->setFixedWidth(28);
  next_->setFixedWidth(28);
  auto* steps = new QHBoxLayout;
  steps->setContentsMargins(0, 0, 0, 0);
  steps->addWidget(previous_);
  steps->addWidget(next_);
  steps->addWidget(back_, 1);
  // The view is left out because it paints with colours of its own.
  for (QLabel* label : {title, caption, waiting_, where_}) label->setPalette(light);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 6, 0, 0);
  layout->setSpacing(3);
  layout->addLayout(heading);
  layout->addWidget(caption);
  layout->addWidget(waiting_);
  layout->addWidget(view_);
  layout->addWidget(where_);
  layout->addLayout(steps);

  connect(count_, &QSpinBox::valueChanged, this, &LinesPanel::CountChosen);
  connect(view_, &LinesView::MoveClicked, this, &LinesPanel::MoveChosen);
  connect(previous_, &QPushButton::clicked, this, [this] { Q_EMIT StepChosen(-1); });
  connect(next_, &QPushButton::clicked, this, [this] { Q_EMIT StepChosen(1); });
  connect(back_, &QPushButton::clicked, this, &LinesPanel::BackToGame);
  // Both setters run once so that a new panel starts in their empty state: no mark, the step
  // buttons hidden and the waiting text shown.
  ShowPlayedOut(-1, -1, 0, QString());
  SetLines({});
}

void LinesPanel::ShowCount(int lines) {
  // setValue emits valueChanged when the number differs, and that is passed on as CountChosen.
  // Without the blocker, showing a number would look like the user choosing it.
  const QSignalBlocker quiet(count_);
  count_->setValue(lines);
}

void LinesPanel::SetLines(const std::vector<SearchLine>& lines) {
  view_->SetLines(lines);
  waiting_->setVisible(lines.empty());
}

// A negative line hides the text and the three buttons together. Otherwise the ends of the line
// decide which steps work: with a length of 5, index 0 disables the step back, and index 4
// disables the step on, since 4 + 1 is not below 5.
void LinesPanel::ShowPlayedOut(int line, int index, int length, const QString& where) {
  view_->SetMarked(line, index);
  const bool shown = line >= 0;
  where_->setText(where);
  where_->setVisible(shown);
  for (QPushButton* button : {previous_, next_, back_}) button->setVisible(shown);
  previous_->setEnabled(shown && index > 0);
  next_->setEnabled(shown && index + 1 < length);
}

}  // namespace korvel
