// Small file helpers of the tests that read and write files: whole files written and
// read back.
#pragma once

#include "support/test_support.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace zvk::test {

// Writes `bytes` to `path`, replacing it; false when it cannot be written.
inline bool write_bytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Writes `bytes` to a file `name` in a fresh scratch directory; returns its path.
inline QString scratch_file(const QString& name, const QByteArray& bytes) {
  const QString path = QDir(scratch_dir()).filePath(name);
  write_bytes(path, bytes);
  return path;
}

// The whole file, or empty when it cannot be read.
inline QByteArray read_bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace zvk::test
