/*
 * FileError values become the user-facing texts, and the cause of a failed open is guessed from
 * QFileInfo checks on the path and its parent folder.
 */
#include "platform/errors.h"

#include <QFileInfo>
#include <QDir>

namespace zvk {

QString platform_error_text(FileError error) {
  switch (error) {
    case FileError::None: return QString();
    case FileError::FileNotFound: return QStringLiteral("File not found");
    case FileError::PathNotFound: return QStringLiteral("Path not found");
    case FileError::AccessError: return QStringLiteral("Path/File access error");
    case FileError::DiskNotReady: return QStringLiteral("Disk not ready");
    case FileError::DiskFull: return QStringLiteral("Disk full");
    case FileError::Overflow: return QStringLiteral("Overflow");
    case FileError::Other: break;
  }
  // Reached for Other and for any value outside the enum.
  return QStringLiteral("File error");
}

QString file_error_message(FileError error, const QString& path) {
  return platform_error_text(error) + QStringLiteral("\n\n") + QDir::toNativeSeparators(path);
}

// The checks run in order: a missing parent folder is PathNotFound; reading a missing file is
// FileNotFound; an existing folder or a file without permission is AccessError; writing a new file
// into an unwritable folder is AccessError; anything else is Other. For example, writing
// /tmp/x/a.dat without /tmp/x gives PathNotFound.
FileError classify_file_error(const QString& path, bool for_write) {
  QFileInfo info(path);
  QFileInfo dir(info.absolutePath());
  if (!dir.exists()) return FileError::PathNotFound;
  if (!for_write && !info.exists()) return FileError::FileNotFound;
  if (info.exists() && (info.isDir() || (for_write ? !info.isWritable() : !info.isReadable())))
    return FileError::AccessError;
  if (for_write && !info.exists() && !dir.isWritable()) return FileError::AccessError;
  return FileError::Other;
}

}  // namespace zvk
