// The platform's error texts: one place that turns a file error into the text the
// user sees ("File not found", "Disk not ready" ...), as the program's messages expect.
#pragma once

#include <QString>

namespace zvk {

enum class FileError { None, FileNotFound, PathNotFound, AccessError, DiskNotReady, DiskFull, Overflow, Other };

// The user-facing text of `error` ("File not found", "Path not found",
// "Path/File access error", "Disk not ready", "Overflow"; "File error" otherwise).
QString platform_error_text(FileError error);

// The error text with the file it concerns on a line of its own ("Disk full\n\n
// /home/ann/ball.dat"), for messages that do not name the file themselves.
QString file_error_message(FileError error, const QString& path);

// Classifies why `path` could not be opened for reading (or writing when `for_write`).
FileError classify_file_error(const QString& path, bool for_write);

}  // namespace zvk
