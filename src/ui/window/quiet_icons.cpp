#include "ui/window/quiet_icons.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>

namespace korvel {

QIcon QuietIconProvider::icon(const QFileInfo& info) const {
  if (info.isRoot()) return QFileIconProvider::icon(Drive);
  if (info.isDir()) return QFileIconProvider::icon(Folder);
  return QFileIconProvider::icon(File);
}

QString QuietIconProvider::type(const QFileInfo& info) const {
  if (info.isRoot()) return "Drive";
  if (info.isDir()) return "Folder";
  // A pipe, a device or a socket (no regular file) is named for what it is, not asked anything.
  if (!info.isFile()) return "Special file";
  // The name's extension alone: the file is never opened.
  const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  if (!mime.isDefault()) return mime.comment();
  return info.suffix().isEmpty() ? QString("File") : info.suffix().toUpper() + " File";
}

void QuietenFileList(QFileDialog& dialog) {
  static QuietIconProvider icons;
  dialog.setIconProvider(&icons);
}

}  // namespace korvel
