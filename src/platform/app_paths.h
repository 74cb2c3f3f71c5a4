// Where the program keeps its files (settings, default data files, the capture
// hand-off) and the small file helpers every writer of user work shares.
#pragma once

#include "platform/errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QSaveFile;

namespace zvk {

// The folder name under the per-user config and data locations.
inline constexpr char APP_DIR_NAME[] = "zelvan-kinetics";

// The per-user directory for the settings file and default data files: the
// executable's directory when a writable zvk.txt is found there (portable mode),
// otherwise <config>/zelvan-kinetics ($XDG_CONFIG_HOME, else ~/.config), created on
// demand. ZVK_APP_PATH overrides both (tests). The application and organisation names
// play no part, so the folder is the same with or without a QCoreApplication.
QString default_app_path();

// The per-user data directory for temporary copies and captured videos:
// <data>/zelvan-kinetics ($XDG_DATA_HOME, else ~/.local/share), created on demand.
QString user_data_path();

// The directory of the running executable.
QString executable_dir();

// Joins a directory and a file name with the platform separator handled by Qt.
QString join_path(const QString& dir, const QString& name);

// Converts a path read from a file or a lab document: both "/" and "\" separate.
QString normalize_path(const QString& path);

// The name without its extension, the extension found at the last dot of the file
// name (not of a directory): "a.b/c.mpeg" -> "a.b/c".
QString strip_extension(const QString& path);
// The extension without the dot, or empty ("clip.MP4" -> "MP4").
QString extension_of(const QString& path);

// The outcome of a write: true when written, else why not (the folder is missing,
// no permission, the disk is full ...).
struct WriteResult {
  FileError error = FileError::None;
  explicit operator bool() const { return error == FileError::None; }
};

// Writes `bytes` to a temporary file beside `path` and renames it into place, so a
// failed or interrupted write leaves the old file whole and no partial file behind.
// A short write (a full disk, a quota, a file size limit) is DiskFull.
WriteResult write_file_atomic(const QString& path, const QByteArray& bytes);

// write_file_atomic for a file written piece by piece (a video too large to hold in
// memory): the pieces go to a temporary file beside `path`, which is renamed into place
// by commit(). Destroyed without commit(), or after cancel() or a failed write, it
// leaves no file behind and the old one whole.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const QString& path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  WriteResult open();
  // False (and error() says why) when not all of `n` bytes could be written.
  bool write(const char* data, qint64 n);
  bool seek(qint64 pos);
  qint64 pos() const;
  WriteResult commit();
  void cancel();
  FileError error() const { return error_; }

 private:
  QString path_;
  std::unique_ptr<QSaveFile> file_;
  FileError error_ = FileError::None;
};

// Why a file named as an input cannot be read. Found with stat() before anything opens
// it: opening a named pipe waits for a writer, and a device such as /dev/zero never ends.
enum class InputProblem { None, NotFound, Folder, NotRegular, NoPermission, TooLarge, ReadFailed };

// The problem of `path` as far as stat() tells it (never TooLarge or ReadFailed).
InputProblem input_problem(const QString& path);

// The words after the file's name in a message: "not found", "is a folder", "is not a
// regular file (a pipe, a device or a socket)", "cannot be read (no permission)",
// "is larger than <limit> bytes", "could not be read". Empty for None.
QString input_problem_text(InputProblem problem, qint64 limit = 0);

struct InputRead {
  InputProblem problem = InputProblem::None;
  QByteArray bytes;
  explicit operator bool() const { return problem == InputProblem::None; }
};

// The whole of a regular file of at most `limit` bytes (a file that grows past it while
// read is TooLarge too).
InputRead read_input_file(const QString& path, qint64 limit);

// The first `limit` bytes of a regular file (all of a smaller one): for readers that
// tell a file that is too large by its size reaching the limit. Nullopt when it is no
// regular file or cannot be read.
std::optional<QByteArray> read_input_head(const QString& path, qint64 limit);

// Whether two paths name one file: the same device and inode (links, hard links,
// another spelling), or, when either does not exist yet, the same absolute path.
bool same_file(const QString& a, const QString& b);

// Joins lines with CRLF, each line ended (the form of every text file we write).
QByteArray crlf_text(const QStringList& lines);

// Decodes the bytes of a text file: UTF-8, or Latin-1 when they are not valid UTF-8.
QString decode_text(const QByteArray& bytes);

// Splits decoded text into lines at LF, dropping a CR before it and the empty piece
// after a final line end.
QStringList split_text_lines(const QString& text);

// Reads a regular text file of at most `limit` bytes as lines, accepting CRLF and LF;
// nullopt when it cannot be read or is larger.
std::optional<QStringList> read_text_lines(const QString& path, qint64 limit);

}  // namespace zvk
