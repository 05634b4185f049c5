/*
 * Asks in a modal message box what to do with an unsaved game and turns the button pressed into an
 * UnsavedChoice for the caller, without saving or dropping anything itself.
 */
#include "ui/window/unsaved_prompt.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace korvel {

UnsavedChoice AskAboutUnsavedGame(QWidget* parent, const QString& action) {
  QMessageBox box(QMessageBox::Warning, "Korvel Checkers", "The game on the board is not saved.",
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setObjectName("UnsavedGamePrompt");
  box.setInformativeText("Save it before " + action + "?");
  box.setDefaultButton(QMessageBox::Save);
  // Escape leads to Cancel, and the default case below does the same for other values, so kDiscard
  // comes only from the Discard button.
  box.setEscapeButton(QMessageBox::Cancel);
  box.button(QMessageBox::Save)->setObjectName("unsavedSave");
  box.button(QMessageBox::Discard)->setObjectName("unsavedDiscard");
  box.button(QMessageBox::Cancel)->setObjectName("unsavedCancel");
  switch (box.exec()) {
    case QMessageBox::Save:
      return UnsavedChoice::kSave;
    case QMessageBox::Discard:
      return UnsavedChoice::kDiscard;
    default:
      return UnsavedChoice::kCancel;
  }
}

}  // namespace korvel
