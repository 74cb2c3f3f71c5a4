/*
 * Loads a Tracker project file under a 64 MB cap, refuses any video path that would leave the
 * project's folder, and then looks for the video in three places, one after another. Archives are
 * first unpacked into a fresh cache folder; the first `.trk` by sorted name is loaded, and its
 * video must then lie inside that folder. Each `ProjectOnDisk` result carries either an error line
 * or the project, the absolute video path and notes on how the video was found.
 */
#include "files/project_open.h"

#include "platform/app_paths.h"
#include "platform/zip_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>

namespace zvk {

namespace {

// The same limit caps both the raw file read and the parser.
constexpr qint64 max_project_bytes = 64LL * 1024 * 1024;

// Whether a path from a project stays inside the project's folder: relative, no ".."
// part, no drive letter.
bool stays_inside(const QString& path) {
  // An empty path is refused, as is any path rooted with a slash or backslash.
  if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\'))) return false;
  // A colon as second character marks a drive, as in "C:/v.mp4" or "C:v.mp4".
  if (path.size() >= 2 && path[1] == QLatin1Char(':')) return false;
  // Backslashes are turned into slashes before splitting, so "a\..\b" is caught too. Only a whole
  // ".." part is refused; a name like "..clip" passes.
  const QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
  return !parts.contains(QStringLiteral(".."));
}

bool regular_file(const QString& path) { return input_problem(path) == InputProblem::None; }

}  // namespace

bool is_tracker_project_path(const QString& path) {
  return path.endsWith(QLatin1String(".trk"), Qt::CaseInsensitive) || is_tracker_archive_path(path);
}

bool is_tracker_archive_path(const QString& path) { return path.endsWith(QLatin1String(".trz"), Qt::CaseInsensitive); }

ProjectOnDisk load_tracker_project(const QString& path) {
  ProjectOnDisk out;
  const QFileInfo fi(path);
  // A file that is too large gets its own message; every other read problem uses the shared
  // problem text.
  const InputRead bytes = read_input_file(path, max_project_bytes);
  if (!bytes) {
    out.error = bytes.problem == InputProblem::TooLarge ? QStringLiteral("the project is larger than 64 MB")
                                                        : input_problem_text(bytes.problem);
    return out;
  }
  TrkReadResult read = read_tracker_project(bytes.bytes, max_project_bytes);
  if (!read.project) {
    out.error = read.error;
    return out;
  }
  // The path is normalised here so that the name check and `section` below treat both separator
  // kinds alike.
  const QString named = QString(read.project->video_path).replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!stays_inside(named)) {
    out.error = QStringLiteral("the project's video path \"%1\" leads outside the project's folder").arg(named);
    return out;
  }
  const QDir folder = fi.absoluteDir();
  // This is the last part of the named path, e.g. "clip.mp4" from "videos/clip.mp4".
  const QString file_name = named.section(QLatin1Char('/'), -1);
  if (regular_file(folder.filePath(named))) {
    out.video_path = QFileInfo(folder.filePath(named)).absoluteFilePath();
  } else if (regular_file(folder.filePath(file_name))) {
    out.video_path = folder.absoluteFilePath(file_name);
    out.notes << QStringLiteral("the video \"%1\" was found beside the project").arg(file_name);
  } else {
    // The first extension, in this order, that gives a regular file wins. `completeBaseName` keeps
    // inner dots, so "run.v2.trk" looks for "run.v2.mp4".
    for (const char* ext : {"mp4", "avi", "mov", "mpg", "mpeg", "mkv", "wmv", "m4v"}) {
      const QString candidate = folder.absoluteFilePath(fi.completeBaseName() + QLatin1Char('.') + QLatin1String(ext));
      if (regular_file(candidate)) {
        out.video_path = candidate;
        out.notes << QStringLiteral("the video \"%1\" (named \"%2\" in the project) was found beside the project")
                         .arg(QFileInfo(candidate).fileName(), named);
        break;
      }
    }
  }
  // If no candidate turns up, an error is returned and the project is dropped.
  if (out.video_path.isEmpty()) {
    out.error = QStringLiteral("the project's video \"%1\" is not in the project's folder").arg(named);
    return out;
  }
  // The project is set only on success, so a set project always comes with a non-empty
  // `video_path`.
  out.project = std::move(read.project);
  return out;
}

// Numbers upward from 1 and returns the first path that does not exist: "clip.trz" gives
// ".../projects/clip-1", or "clip-2" when that one exists. The folder itself is not created here.
QString unpack_folder_for(const QString& trz_path) {
  // Named here: the command-line modes run before the application has its name.
  const QString base =
      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/zelvan-kinetics/projects/");
  const QString stem = QFileInfo(trz_path).completeBaseName();
  for (int n = 1;; ++n) {
    const QString folder = base + stem + QLatin1Char('-') + QString::number(n);
    if (!QFileInfo::exists(folder)) return folder;
  }
}

ProjectOnDisk load_tracker_archive(const QString& trz_path, const QString& folder) {
  ProjectOnDisk out;
  if (const InputProblem problem = input_problem(trz_path); problem != InputProblem::None) {
    out.error = input_problem_text(problem);
    return out;
  }
  // This is taken before unpacking, so the cleanup removes only a folder the unpack itself created
  // and never a folder that was there before.
  const bool made_here = !QFileInfo::exists(folder);
  const ZipUnpackResult unpacked = unpack_zip(trz_path, folder);
  if (!unpacked) {
    if (made_here) QDir(folder).removeRecursively();
    out.error = unpacked.error;
    return out;
  }
  QStringList projects;
  // The `.trk` suffix is matched in any case; the entries are joined to `folder` below.
  for (const QString& f : unpacked.files)
    if (f.endsWith(QLatin1String(".trk"), Qt::CaseInsensitive)) projects << f;
  // Sorting makes the choice of project the same on every run.
  projects.sort();
  if (projects.isEmpty()) {
    out.error = QStringLiteral("the archive holds no .trk project");
    return out;
  }
  // This replaces `out`, so an error from the project load is returned without the unpack note.
  out = load_tracker_project(QDir(folder).filePath(projects[0]));
  // The trailing slash matters: with folder ".../clip-1", a video under ".../clip-10/" does not
  // pass.
  if (out.project && !QFileInfo(out.video_path).absoluteFilePath().startsWith(QDir(folder).absolutePath() + QLatin1Char('/'))) {
    out.project.reset();
    out.error = QStringLiteral("the project's video is not inside the archive");
    return out;
  }
  // The unpack note goes in front of the notes about finding the video.
  out.notes.prepend(QStringLiteral("the archive was unpacked into %1").arg(QDir::toNativeSeparators(folder)));
  if (projects.size() > 1)
    out.notes << QStringLiteral("the other projects in the archive (%1 was opened): %2")
                     .arg(projects[0], projects.mid(1).join(QStringLiteral(", ")));
  return out;
}

}  // namespace zvk
