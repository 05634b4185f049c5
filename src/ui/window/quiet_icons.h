#pragma once
// Icons and type names for the file dialogs' lists that never open a file. Qt's own provider
// names a file's type from its contents when its name says nothing, and a read of /proc/kmsg
// (or a pipe, or a device) waits for good: the dialog's list, and with it the dialog, hangs as
// soon as such a folder is shown or typed. These go by the name alone.
#include <QFileIconProvider>

class QFileDialog;

namespace korvel {

class QuietIconProvider : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;
};

// Gives `dialog` the quiet icons (one provider for every dialog, kept for the program's life).
void QuietenFileList(QFileDialog& dialog);

}  // namespace korvel
