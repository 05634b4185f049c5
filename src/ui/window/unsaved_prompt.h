#pragma once
// The question before a command drops a game that is not saved: Save, Discard or Cancel.
#include <QString>

class QWidget;

namespace korvel {

enum class UnsavedChoice { kSave, kDiscard, kCancel };

// Asks with a modal box; `action` completes "Save it before ...", e.g. "starting a new game".
// Closing the box counts as Cancel.
UnsavedChoice AskAboutUnsavedGame(QWidget* parent, const QString& action);

}  // namespace korvel
