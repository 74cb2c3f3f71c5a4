/*
 * Opens a Tracker project in the window. It loads the project (unpacking a `.trz` first), lets the
 * user choose two point masses, and opens the video through the normal path. It then trims the
 * clip to the video's frames and to 10001 steps, imports the run at the video's display size, and
 * copies its parameters and marks into the state. Notes from loading, trimming and importing end
 * up in one message. Writing goes the other way: it exports the open experiment with a video path
 * relative to the project file.
 */
#include "files/project_window.h"

#include "core/experiment_state.h"
#include "core/readouts.h"
#include "core/settings.h"
#include "files/data_file.h"
#include "files/opening.h"
#include "files/project_open.h"
#include "files/tracker_import.h"
#include "marking/marking.h"
#include "platform/app_paths.h"
#include "platform/errors.h"
#include "platform/prompt.h"
#include "platform/video_backend.h"
#include "video/navigation.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace zvk {

namespace {

void refuse(const QString& path, const QString& why) {
  message_box(QStringLiteral("The Tracker project could not be opened.\n\n") + QFileInfo(path).fileName() +
              QStringLiteral(": ") + why);
}

// The two point masses to use: the first two, or with more the two the user names.
// False when the user cancels.
bool pick_masses(const TrackerProject& p, int* first, int* second) {
  *first = p.masses.empty() ? -1 : 0;
  *second = p.masses.size() > 1 ? 1 : -1;
  // With at most two masses no question is asked: 0 masses give -1,-1, 1 gives 0,-1 and 2 give
  // 0,1.
  if (p.masses.size() <= 2) return true;
  QStringList names;
  for (const TrkPointMass& m : p.masses) names << m.name;
  // The box starts with the first two names.
  QString answer = names[0] + QLatin1Char(',') + names[1];
  for (;;) {
    const auto typed = input_box(QStringLiteral("This project has %1 point masses: %2.\n\nType the names of the two "
                                                "to use as Data Set 1 and Data Set 2, separated by a comma.")
                                     .arg(names.size())
                                     .arg(names.join(QStringLiteral(", "))),
                                 QStringLiteral("Tracker Project"), answer);
    if (!typed) return false;
    // One name is enough: the second set becomes -1. More than two names are refused, and naming
    // the same mass twice leaves the second set empty.
    const QStringList picked = typed->split(QLatin1Char(','));
    const auto a = find_point_mass(p, picked.value(0).trimmed());
    const auto b = picked.size() > 1 ? find_point_mass(p, picked.value(1).trimmed()) : std::optional<int>(-1);
    if (a && b && picked.size() <= 2) {
      *first = *a;
      *second = *b == *a ? -1 : *b;
      return true;
    }
    message_box(QStringLiteral("Type one or two of these names: ") + names.join(QStringLiteral(", ")));
    // After a bad answer, the typed text is offered again.
    answer = *typed;
  }
}

}  // namespace

bool open_tracker_project(const QString& path) {
  // Each archive open unpacks into a new numbered folder.
  const ProjectOnDisk disk =
      is_tracker_archive_path(path) ? load_tracker_archive(path, unpack_folder_for(path)) : load_tracker_project(path);
  if (!disk.project) {
    refuse(path, disk.error);
    return false;
  }
  // A copy, because the step count is trimmed below.
  TrackerProject project = *disk.project;
  int first = -1, second = -1;
  if (!pick_masses(project, &first, &second)) return false;

  // The video opens as any other; its own saved parameters and the defaults give way
  // to the project's, so neither is announced.
  state.retrieve_data_pending = true;
  open_video_by_path(disk.video_path);
  state.retrieve_data_pending = false;
  // If the video did not open, nothing from the project is applied.
  if (!state.video_open) return false;

  const VideoStreamInfo info = video_backend().stream_info("physicsvideo");
  QStringList notes = disk.notes;
  // A frame count of at least 1 keeps the trim below from dividing into a negative range.
  const int frames = std::max(1, state.last_frame + 1);
  if (project.startframe > state.last_frame) {
    refuse(path, QStringLiteral("the clip starts at frame %1, after the video's last frame %2")
                     .arg(project.startframe)
                     .arg(state.last_frame));
    return false;
  }
  // Computed in 64 bits, so a large step times count cannot overflow. Example: start 10, step 5,
  // count 100 gives last frame 505. With a last frame of 300, `frames` is 301, so the count
  // becomes (300-10)/5+1 = 59 and the last step lands on frame 300.
  const qint64 last = qint64(project.startframe) + qint64(project.stepsize) * (project.stepcount - 1);
  if (last > state.last_frame) {
    project.stepcount = (frames - 1 - project.startframe) / project.stepsize + 1;
    notes << QStringLiteral("the clip's steps after the video's last frame %1").arg(state.last_frame);
  }
  if (project.stepcount > 10001) {
    project.stepcount = 10001;
    notes << QStringLiteral("the clip's steps after the 10001st (the most the program keeps)");
  }
  const double w = info.display_width, h = info.display_height;
  // A size mismatch is only noted; the import always uses the video's display size.
  if (project.width > 0 && project.height > 0 && (project.width != w || project.height != h))
    notes << QStringLiteral("the project's picture size %1 x %2 (the video's %3 x %4 is used)")
                 .arg(project.width).arg(project.height).arg(w).arg(h);
  // The rate comes from the state, which by now holds what opening the video set.
  const TrkImport run = import_tracker_run(project, w, h, first, second, state.params.fps);
  if (!run.error.isEmpty()) {
    refuse(path, run.error);
    return false;
  }

  const int points = int(run.record.points.size());
  // Every point but the first is counted against max_points; the arrays are resized before any
  // mark is written.
  if (points - 1 > state.settings.max_points) {
    set_max_points(points - 1);  // this session only: the settings file keeps its value
    resize_data_arrays();
  }
  // The project's parameters replace the video's own, then the point count follows them.
  state.params = run.record.params;
  recount_points();
  // The loop is bounded by the state's arrays as well, in case they hold fewer points than the
  // record.
  for (int i = 0; i < points && i < int(state.x1_values.size()); ++i) {
    const DataPoint& d = run.record.points[std::size_t(i)];
    set_point_time(std::size_t(i), d.t);
    load_point_marks(std::size_t(i), d.x1, d.y1, d.x2, d.y2);
  }
  // The frame range is clamped before the readouts show it and before the seek to the minimum
  // frame.
  clamp_frame_range();
  show_parameter_readouts();
  seek_to_min_frame();
  apply_and_refresh();
  update_readouts();
  redraw_overlay();
  // How the video was found, then what stays behind, in one message.
  QStringList lines = disk.notes;
  // Each way the video was found stands as a sentence of its own.
  for (QString& line : lines) {
    if (!line.isEmpty()) line[0] = line[0].toUpper();
  }
  // `notes` begins with a copy of `disk.notes`, so `mid` keeps only the trimming notes; the
  // import's notes follow them.
  const QStringList behind = notes.mid(int(disk.notes.size())) + run.notes;
  if (!behind.isEmpty()) {
    // A blank line separates the found-video sentences from the list.
    if (!lines.isEmpty()) lines << QString();
    lines << QStringLiteral("Not carried over from the Tracker project:") << QString() << behind;
  }
  // No message at all when there is nothing to report.
  if (!lines.isEmpty()) message_box(lines.join(QLatin1Char('\n')));
  return true;
}

bool write_tracker_project_file(const QString& path) {
  const VideoStreamInfo info = video_backend().stream_info("physicsvideo");
  // The record is built from the state, with the state's rate forced into it.
  DataFileRecord record = data_record_from_state(path);
  record.params.fps = state.params.fps;
  const QString video = QFileInfo(state.video_file).absoluteFilePath();
  const QString relative = QFileInfo(path).absoluteDir().relativeFilePath(video);
  const TrackerProject project =
      export_tracker_run(record, info.display_width, info.display_height, relative, std::max(1, state.last_frame + 1));
  if (const WriteResult w = write_file_atomic(path, write_tracker_project(project)); !w) {
    message_box(platform_error_text(w.error));
    return false;
  }
  return true;
}

}  // namespace zvk
