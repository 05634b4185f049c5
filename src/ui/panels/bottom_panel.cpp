/*
 * Builds the bottom panel from a template in dialog units and keeps its controls centred as one
 * group. The constructor creates each control and records it in controls_ and its uncentred pixel
 * position in positions_, both under the same id. PlaceControls, run on each resize and after
 * AddControl, adds one common offset to those stored positions. The status text and move counter
 * are written through status_ and counter_, which point at their labels directly.
 */
#include "ui/panels/bottom_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>
#include <climits>

namespace korvel {

namespace {

// Names for the accessibility bus and for scripts that find the controls.
const char* ControlName(int id) {
  // An id without a case of its own is named "MoveCounter", so a new template entry needs a case
  // here to be found by name.
  switch (id) {
    case kStatusText:
      return "StatusText";
    case kFirstMoveButton:
      return "FirstMoveButton";
    case kLastMoveButton:
      return "LastMoveButton";
    case kPreviousMoveButton:
      return "PreviousMoveButton";
    case kNextMoveButton:
      return "NextMoveButton";
    case kGoButton:
      return "GoButton";
    case kRetractButton:
      return "RetractButton";
    default:
      return "MoveCounter";
  }
}

}  // namespace

const std::vector<PanelTemplateControl> kPanelTemplate = {
    {kStatusText, false, "", 7, 2, 246, 51},           {kFirstMoveButton, true, "<|", 255, 18, 19, 14},
    {kLastMoveButton, true, "|>", 326, 18, 19, 14},    {kPreviousMoveButton, true, "<", 276, 18, 23, 14},
    {kNextMoveButton, true, ">", 301, 18, 23, 14},     {kGoButton, true, "GO", 255, 2, 40, 14},
    {kRetractButton, true, "Retract", 299, 2, 46, 14}, {kMoveCounter, false, "", 255, 35, 90, 9},
};

BottomPanel::BottomPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("BottomPanel");
  setFont(DialogUnits::TemplateFont("MS Sans Serif"));
  // Taken after setFont, since the unit sizes come from the panel's own font.
  units_ = DialogUnits(font());

  int smallestLeft = INT_MAX, largestRight = 0;
  for (const PanelTemplateControl& control : kPanelTemplate) {
    QWidget* widget = nullptr;
    if (control.button) {
      auto* button = new QPushButton(control.text, this);
      button->setObjectName(ControlName(control.id));
      button->setAccessibleName(control.text);
      // Reached with Tab, but a mouse click leaves the keyboard focus where it was.
      button->setFocusPolicy(Qt::TabFocus);
      widget = button;
    } else {
      auto* label = new QLabel(this);
      label->setObjectName(ControlName(control.id));
      label->setTextFormat(Qt::PlainText);
      if (control.id == kStatusText) {
        // Long report lines (a deep variation) wrap at the text's width, and what does not fit
        // the template's height can be scrolled to: nothing is cut off.
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName("StatusArea");
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The label follows the viewport's width, which is what makes word wrap work; only its
        // height can outgrow the area and scroll.
        scroll->setWidgetResizable(true);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidget(label);
        // These two must come after setWidget, which turns the label's background filling on; with
        // both off the panel shows through.
        scroll->viewport()->setAutoFillBackground(false);
        label->setAutoFillBackground(false);
        status_ = label;
        // The id maps to the scroll area, so moving the control moves label and scroll bar
        // together; Control(kStatusText) therefore returns the area, not the label.
        widget = scroll;
      } else {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        counter_ = label;
        widget = label;
      }
    }
    const QPoint position(UnitsToPixelsX(control.x), UnitsToPixelsY(control.y));
    widget->setGeometry(position.x(), position.y(), UnitsToPixelsX(control.width),
                        UnitsToPixelsY(control.height));
    controls_[control.id] = widget;
    positions_[control.id] = position;
    smallestLeft = std::min(smallestLeft, position.x());
    largestRight = std::max(largestRight, position.x() + widget->width());
  }
  // Left edge plus right edge equals the group's width with its left margin repeated on the right:
  // the template runs from 7 to 345 units, so the span is about 352.
  span_ = smallestLeft + largestRight;
  setFixedHeight(PanelHeight());
  setMinimumWidth(span_);
}

void BottomPanel::resizeEvent(QResizeEvent*) { PlaceControls(width()); }

void BottomPanel::PlaceControls(int width) {
  // Never negative: a panel narrower than the span keeps the template's positions instead of
  // pushing controls off the left edge. With a span of 700, a width of 900 shifts everything by
  // 100.
  const int offset = std::max(0, (width - span_) / 2);
  for (const auto& [id, widget] : controls_) {
    // at() throws for a missing id, so each entry in controls_ needs its partner in positions_.
    const QPoint position = positions_.at(id);
    widget->move(offset + position.x(), position.y());
  }
}

void BottomPanel::AddControl(int id, QWidget* widget, int x, int y, int width, int height) {
  // Moving a widget here from another parent hides it, so showing it is left to the caller.
  widget->setParent(this);
  const QPoint position(UnitsToPixelsX(x), UnitsToPixelsY(y));
  widget->setGeometry(position.x(), position.y(), UnitsToPixelsX(width), UnitsToPixelsY(height));
  controls_[id] = widget;
  positions_[id] = position;
  int smallestLeft = INT_MAX, largestRight = 0;
  for (const auto& [other, place] : positions_) {
    smallestLeft = std::min(smallestLeft, place.x());
    // Uses the stored position, not the widget's current x, which already includes the centring
    // offset.
    largestRight = std::max(largestRight, place.x() + controls_.at(other)->width());
  }
  span_ = smallestLeft + largestRight;
  setMinimumWidth(span_);
  // A wider span changes the offset of the whole group, so all controls are placed again at once.
  PlaceControls(this->width());
}

QWidget* BottomPanel::Control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

// Null both for an unknown id and for a control that is not a push button, such as the status
// area.
QPushButton* BottomPanel::Button(int id) const { return qobject_cast<QPushButton*>(Control(id)); }

void BottomPanel::SetStatusText(const QString& text) { status_->setText(text); }

QString BottomPanel::StatusText() const { return status_->text(); }

void BottomPanel::SetMoveCounter(int current, int total) {
  counter_->setText(QString::asprintf("Move %d of %d", current, total));
}

}  // namespace korvel
