// A Tracker project on disk: the project file read with a size limit, and its video
// found inside the project's folder (never outside it).
#pragma once

#include "files/tracker_project.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zvk {

// True for the names Open Video File and the command line treat as projects
// (".trk", ".trz", any case).
bool is_tracker_project_path(const QString& path);
bool is_tracker_archive_path(const QString& path);

struct ProjectOnDisk {
  std::optional<TrackerProject> project;
  QString video_path;  // absolute path of the video (or of the sequence's first image)
  QStringList notes;   // how the video was found when not where the project says
  QString error;       // one line when the project cannot be used
};

// Reads the project at `path` (a regular file of at most 64 MB) and finds its video:
// the path the project names, taken relative to the project's folder; else a file of
// that name in the project's folder; else a video beside the project with the
// project's own name (clip.trk -> clip.mp4, .avi, .mov, .mpg, .mpeg, .mkv, .wmv).
// Refused with one line: an absolute video path or one with ".." parts (a project
// cannot point outside its folder), or no video found.
ProjectOnDisk load_tracker_project(const QString& path);

// A new empty folder for unpacking the archive `trz_path` under the user's cache
// folder ("projects/NAME-1", "-2", ... never one that is there).
QString unpack_folder_for(const QString& trz_path);

// Unpacks the archive `trz_path` into `folder` (see unpack_zip) and loads the first
// .trk inside it (by name; the others are noted). The video must lie inside the
// folder too. A bad archive: its one-line reason, and nothing stays in the folder.
ProjectOnDisk load_tracker_archive(const QString& trz_path, const QString& folder);

}  // namespace zvk
