// Unpacking a zip archive (a Tracker .trz project) into a folder safely: every entry's
// name and size are checked before anything is written, nothing is written outside the
// folder or over a file that is there, and a failure leaves nothing behind.
#pragma once

#include <QString>
#include <QStringList>

namespace zvk {

inline constexpr qint64 zip_unpack_limit = 1024LL * 1024 * 1024;  // 1 GB expanded

struct ZipUnpackResult {
  QStringList files;  // paths written, relative to the folder ("/" separated)
  QString error;      // one line when nothing was unpacked
  explicit operator bool() const { return error.isEmpty(); }
};

// Unpacks `zip_path` into `folder` (created when missing). Refused before anything is
// written: a damaged or cut zip, an entry named with an absolute path, a drive, a ".."
// part or an empty part, more than 10000 entries, or more than `limit` bytes expanded in
// all. Refused while writing: an entry whose file is already there (nothing is
// overwritten), one that expands beyond its stated size, a write error; the files
// written by the call are then removed again.
ZipUnpackResult unpack_zip(const QString& zip_path, const QString& folder, qint64 limit = zip_unpack_limit);

}  // namespace zvk
