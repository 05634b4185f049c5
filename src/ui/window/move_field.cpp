/*
 * Turns typed squares into a move on the board. The field only filters characters and reports
 * Enter and Escape as signals; the window connects these, puts the text into one form, looks it up
 * among the legal moves and passes the match to the controller. A refusal at any step leaves the
 * text in the field to be corrected, and only a played move clears it.
 */
#include "ui/window/move_field.h"

#include <QAction>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include "game_records/legal_move_text.h"
#include "ui/board/board_view.h"
#include "ui/game/move_refusal.h"
#include "ui/panels/bottom_panel.h"
#include "ui/window/check_menu.h"
#include "ui/window/checkers_window.h"

namespace korvel {

MoveField::MoveField(QWidget* parent) : QLineEdit(parent) {
  setObjectName("MoveField");
  setAccessibleName("Type a move");
  setPlaceholderText("move: 11-15");
  setToolTip("Type a move by its squares (11-15, or 15x22x29 for a jump) and press Enter; Escape goes back to the "
             "board");
  // Square numbers joined by '-' or 'x': anything else could never be a move.
  setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9xX\\- ]{0,80}"), this));
  // Tab passes the field by, while a click or the explicit setFocus of the menu action still gives
  // it the keys.
  setFocusPolicy(Qt::ClickFocus);
  // QLineEdit emits returnPressed only for text the validator accepts. An empty field is accepted
  // too, so MoveTyped can carry an empty string.
  connect(this, &QLineEdit::returnPressed, this, [this] { Q_EMIT MoveTyped(text()); });
}

void MoveField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    clear();
    Q_EMIT Left();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// The panel and the menu must exist before this runs, since the field is placed in one and
// connected to an action of the other.
void CheckersWindow::AddMoveField() {
  moveField_ = new MoveField;
  panel_->AddControl(kMoveFieldControl, moveField_, 349, 35, 62, 14);
  QAction* type = menu_->actions().typeMove;
  connect(type, &QAction::triggered, this, [this] {
    moveField_->setFocus(Qt::ShortcutFocusReason);
    // A refused move is still in the field, so selecting it lets the next one typed replace it.
    moveField_->selectAll();
  });
  connect(moveField_, &MoveField::MoveTyped, this, [this](const QString& text) { PlayTypedMove(text); });
  connect(moveField_, &MoveField::Left, this, [this] { view_->setFocus(); });
}

void CheckersWindow::PlayTypedMove(const QString& typed) {
  // One spelling for the lookup: " 15 X 22 " becomes "15x22". A field of spaces alone becomes
  // empty and is ignored without a message.
  const std::string text = typed.simplified().remove(' ').toLower().toStdString();
  if (text.empty()) return;
  // What stops a click stops a typed move, in the same words.
  const std::string busy = WhyNoMoveNow(*controller_);
  if (!busy.empty()) {
    ShowMessageText(QString::fromStdString(busy));
    return;
  }
  if (controller_->RouteInProgress()) {
    ShowMessageText("Finish the jump on the board first: click each square it lands on.");
    return;
  }
  // Copied before the move is played, because the animation below starts from the old position.
  const Board before = controller_->board();
  Move move = kNoMove;
  std::string why;
  // On failure `why` holds a fixed phrase, compared word for word below; any other phrase is
  // reported as a move that isn't legal.
  if (!FindLegalMove(before, text, move, why)) {
    QString message;
    if (why == "unreadable move")
      message = "\"" + typed.trimmed() + "\" is no move: type its squares, as 11-15, or 15x22x29 for a jump.";
    else if (why == "ambiguous move")
      message = QString::fromStdString(text) + " fits more than one jump: type every square it lands on.";
    else
      message = QString::fromStdString(text) + " isn't a legal move here.";
    // Empty when there is nothing to add about a capture; otherwise it follows whichever refusal
    // was chosen above.
    const std::string capture = MustCaptureText(before);
    if (!capture.empty()) message += " " + QString::fromStdString(capture);
    ShowMessageText(message);
    return;
  }
  if (!controller_->PlayMove(move)) return;  // the controller said why
  moveField_->clear();
  view_->ClearSelection();
  view_->AnimateMove(before, move);
  UpdateMenuMarks();
}

}  // namespace korvel
