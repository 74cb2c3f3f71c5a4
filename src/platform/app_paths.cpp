/*
 * Finds where the program keeps its settings and data, and handles path strings, file writes and
 * input reads. Per-user folders are made on demand, and an environment variable or a writable
 * zvk.txt beside the executable can move settings elsewhere. AtomicFileWriter wraps QSaveFile, so
 * the target changes only on a successful commit; it keeps the first error it meets and refuses
 * further work. Failures are sorted into FileError from errno, which is cleared before each
 * operation, and from Qt's error. Input reads first check the path with stat, then read up to a
 * byte limit.
 */
#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>

namespace zvk {

QString executable_dir() {
  // Before the application object exists the working directory stands in for the executable's
  // folder.
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QDir::currentPath();
}

// <location>/zelvan-kinetics, made if missing. The generic locations are used on
// purpose: the App* ones add the organisation and application names, which gave
// ~/.config/zelvan-kinetics/zelvan-kinetics (and plain ~/.config without an app object).
static QString per_user_dir(QStandardPaths::StandardLocation location, const QString& fallback_under_home) {
  QString base = QStandardPaths::writableLocation(location);
  // Used when Qt reports no writable location for this kind of folder.
  if (base.isEmpty()) base = join_path(QDir::homePath(), fallback_under_home);
  const QString dir = join_path(base, QString::fromLatin1(APP_DIR_NAME));
  QDir().mkpath(dir);
  return dir;
}

QString default_app_path() {
  // A non-empty ZVK_APP_PATH overrides every other choice; the folder is made if missing and
  // returned cleaned.
  const QByteArray forced = qgetenv("ZVK_APP_PATH");
  if (!forced.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(forced));
    return QDir::cleanPath(QString::fromLocal8Bit(forced));
  }
  const QString exe = executable_dir();
  QFileInfo portable(join_path(exe, QStringLiteral("zvk.txt")));
  // Portable use: the settings stay beside the executable only when zvk.txt there and the folder
  // itself are both writable.
  if (portable.exists() && portable.isWritable() && QFileInfo(exe).isWritable()) return exe;
  return per_user_dir(QStandardPaths::GenericConfigLocation, QStringLiteral(".config"));
}

QString user_data_path() {
  return per_user_dir(QStandardPaths::GenericDataLocation, QStringLiteral(".local/share"));
}

QString join_path(const QString& dir, const QString& name) {
  if (dir.isEmpty()) return name;
  // A trailing slash or backslash is not doubled; an empty dir gives the bare name.
  if (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))) return dir + name;
  return dir + QLatin1Char('/') + name;
}

QString normalize_path(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}

static qsizetype extension_dot(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  const qsizetype sep = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  // A dot counts only after the last separator of either kind, so "clips.v2/run" has no extension
  // and "run.avi" gives "avi".
  return dot > sep ? dot : -1;
}

QString strip_extension(const QString& path) {
  const qsizetype dot = extension_dot(path);
  return dot < 0 ? path : path.left(dot);
}

QString extension_of(const QString& path) {
  const qsizetype dot = extension_dot(path);
  return dot < 0 ? QString() : path.mid(dot + 1);
}

static FileError write_error_of(const QSaveFile& file, const QString& path) {
  // errno is tested first: no space, an exceeded quota or a file too large all mean DiskFull
  // whatever Qt reports.
  if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return FileError::DiskFull;
  switch (file.error()) {
    case QFileDevice::ResourceError: return FileError::DiskFull;
    case QFileDevice::PermissionsError: return FileError::AccessError;
    default: break;
  }
  // Where nothing clearer is known, an Other result from classify_file_error becomes AccessError
  // when errno shows a refused or read-only target.
  const FileError classified = classify_file_error(path, true);
  return classified == FileError::Other && (errno == EACCES || errno == EPERM || errno == EROFS)
             ? FileError::AccessError
             : classified;
}

// QSaveFile writes a temporary file and puts it in place of `path` only on commit.
AtomicFileWriter::AtomicFileWriter(const QString& path) : path_(path), file_(std::make_unique<QSaveFile>(path)) {}

AtomicFileWriter::~AtomicFileWriter() { cancel(); }

WriteResult AtomicFileWriter::open() {
  errno = 0;
  // Unbuffered: a short write (a full disk) must show in write()'s count; through the
  // buffer, Qt reports a partly written flush as success and commits a cut file.
  if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) error_ = write_error_of(*file_, path_);
  return {error_};
}

bool AtomicFileWriter::write(const char* data, qint64 n) {
  // Once any step has failed, every later write is refused.
  if (error_ != FileError::None || !file_->isOpen()) return false;
  errno = 0;
  if (file_->write(data, n) == n) return true;
  error_ = write_error_of(*file_, path_);
  // A short write with no recognised cause still counts as a failure.
  if (error_ == FileError::None) error_ = FileError::Other;
  // Marks the save as abandoned, so a later commit leaves the target untouched.
  file_->cancelWriting();
  return false;
}

bool AtomicFileWriter::seek(qint64 pos) { return error_ == FileError::None && file_->isOpen() && file_->seek(pos); }

qint64 AtomicFileWriter::pos() const { return file_->pos(); }

WriteResult AtomicFileWriter::commit() {
  // The stored error is returned without committing, so the target keeps its old contents.
  if (error_ != FileError::None) return {error_};
  errno = 0;
  if (!file_->commit()) error_ = write_error_of(*file_, path_);
  return {error_};
}

void AtomicFileWriter::cancel() {
  // A QSaveFile that is not committed removes its temporary file when it closes.
  if (file_ && file_->isOpen()) {
    file_->cancelWriting();
    // Committing after cancelWriting closes the file and drops the temporary file; since the
    // destructor calls this, a writer never committed leaves the target as it was.
    file_->commit();
  }
}

WriteResult write_file_atomic(const QString& path, const QByteArray& bytes) {
  AtomicFileWriter file(path);
  // WriteResult tests false when it holds an error.
  if (const WriteResult opened = file.open(); !opened) return opened;
  if (!file.write(bytes.constData(), bytes.size())) return {file.error()};
  return file.commit();
}

InputProblem input_problem(const QString& path) {
  struct stat st {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
    return errno == EACCES ? InputProblem::NoPermission : InputProblem::NotFound;
  if (S_ISDIR(st.st_mode)) return InputProblem::Folder;
  if (!S_ISREG(st.st_mode)) return InputProblem::NotRegular;
  // The mode bits show a regular file; this checks that the current user may read it.
  if (!QFileInfo(path).isReadable()) return InputProblem::NoPermission;
  return InputProblem::None;
}

QString input_problem_text(InputProblem problem, qint64 limit) {
  switch (problem) {
    case InputProblem::None: return {};
    case InputProblem::NotFound: return QStringLiteral("not found");
    case InputProblem::Folder: return QStringLiteral("is a folder");
    case InputProblem::NotRegular: return QStringLiteral("is not a regular file (a pipe, a device or a socket)");
    case InputProblem::NoPermission: return QStringLiteral("cannot be read (no permission)");
    case InputProblem::TooLarge:
      return QStringLiteral("is larger than %1 bytes, more than such a file can hold").arg(limit);
    case InputProblem::ReadFailed: break;
  }
  return QStringLiteral("could not be read");
}

InputRead read_input_file(const QString& path, qint64 limit) {
  InputRead r;
  if (r.problem = input_problem(path); r.problem != InputProblem::None) return r;
  QFile file(path);
  // The size is checked before reading, so an oversized file is never loaded.
  if (QFileInfo(path).size() > limit) {
    r.problem = InputProblem::TooLarge;
    return r;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    r.problem = InputProblem::ReadFailed;
    return r;
  }
  // One byte past the limit tells a file that grew since it was measured.
  r.bytes = file.read(limit + 1);
  if (r.bytes.size() > limit) {
    r.problem = InputProblem::TooLarge;
    r.bytes.clear();
  } else if (file.error() != QFileDevice::NoError) {
    r.problem = InputProblem::ReadFailed;
    r.bytes.clear();
  }
  return r;
}

// Reads at most `limit` bytes with no size check, for sniffing a file's start; nullopt on any
// problem or if opening fails.
std::optional<QByteArray> read_input_head(const QString& path, qint64 limit) {
  if (input_problem(path) != InputProblem::None) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.read(limit);
}

bool same_file(const QString& a, const QString& b) {
  struct stat sa {}, sb {};
  const bool a_exists = ::stat(QFile::encodeName(a).constData(), &sa) == 0;
  const bool b_exists = ::stat(QFile::encodeName(b).constData(), &sb) == 0;
  // Equal device and inode mean one file even under different paths or links; when either is
  // missing, cleaned absolute paths are compared instead.
  if (a_exists && b_exists) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

QByteArray crlf_text(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) {
    out += line.toUtf8();
    // Every line, the last included, ends in CR LF.
    out += "\r\n";
  }
  return out;
}

QString decode_text(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  // Any byte sequence that is not valid UTF-8 sends the whole text through Latin-1 instead.
  if (text.contains(QChar::ReplacementCharacter)) text = QString::fromLatin1(bytes);
  return text;
}

QStringList split_text_lines(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& l : lines)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  // A CR before each LF is dropped, so LF and CRLF files split alike; one trailing empty piece is
  // removed, so "a\r\nb\r\n" gives "a" and "b", and empty text gives no lines.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

std::optional<QStringList> read_text_lines(const QString& path, qint64 limit) {
  const InputRead r = read_input_file(path, limit);
  // InputRead tests false when a problem was found.
  if (!r) return std::nullopt;
  return split_text_lines(decode_text(r.bytes));
}

}  // namespace zvk
