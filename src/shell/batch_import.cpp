/*
 * Turns a tracker project, either a plain project file or an archive unpacked into a folder, into
 * a data file for the project's video. One or two point masses are taken: by default the first
 * two, else those named by --masses. The clip is cut to the video's frame count, and the video's
 * display size replaces the project's. The counts of marked points are printed, followed by notes
 * on what was changed.
 */
#include "shell/batch.h"

#include "core/experiment_state.h"
#include "files/data_file.h"
#include "files/project_open.h"
#include "files/tracker_import.h"
#include "files/tracker_project.h"
#include "platform/app_paths.h"
#include "platform/errors.h"
#include "shell/batch_common.h"

#include <QFileInfo>
#include <algorithm>

namespace zvk {

using namespace batch;

int run_import(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const char* const mode = "zvk --import: ";
  if (line.files.size() != 1) {
    err << mode << "name one project first (zvk --import PROJECT --out DATAFILE [--masses NAME1,NAME2])\n";
    return 1;
  }
  if (!line.has(QStringLiteral("--out"))) {
    err << mode << "--out DATAFILE is needed\n";
    return 1;
  }
  const QString path = line.files[0], out_path = line.value(QStringLiteral("--out"));
  // The first check is only against the project, because the video's path is known only once the
  // project is loaded.
  if (const std::string refused = output_refused(out_path, {path}); !refused.empty()) {
    err << mode << "--out: " << text(out_path) << " " << refused << '\n';
    return 1;
  }
  const ProjectOnDisk disk =
      is_tracker_archive_path(path) ? load_tracker_archive(path, unpack_folder_for(path)) : load_tracker_project(path);
  if (!disk.project) {
    err << mode << text(path) << ": " << text(disk.error) << '\n';
    return 1;
  }
  const TrackerProject& project = *disk.project;
  // Without --masses, the first mass is taken, and the second when there is one; -1 means none.
  int first = project.masses.empty() ? -1 : 0, second = project.masses.size() > 1 ? 1 : -1;
  if (line.has(QStringLiteral("--masses"))) {
    const QStringList names = line.value(QStringLiteral("--masses")).split(QLatin1Char(','));
    QStringList all;
    for (const TrkPointMass& m : project.masses) all << QLatin1Char('"') + m.name + QLatin1Char('"');
    // More than two names are refused before any lookup, so picked never needs a third slot.
    if (names.size() > 2) {
      err << mode << "--masses: name one or two point masses\n";
      return 1;
    }
    int picked[2] = {-1, -1};
    for (int i = 0; i < names.size(); ++i) {
      const auto found = find_point_mass(project, names[i]);
      if (!found) {
        err << mode << "--masses: the project has no point mass \"" << text(names[i]) << "\" (it has "
            << text(all.isEmpty() ? QStringLiteral("none") : all.join(QStringLiteral(", "))) << ")\n";
        return 1;
      }
      picked[i] = *found;
    }
    first = picked[0];
    // The same mass named twice gives one mass, not two copies. With a single name, picked[1]
    // stays -1, so second is -1.
    second = picked[1] == first ? -1 : picked[1];
  }
  if (first < 0) {
    err << mode << text(path) << ": the project has no point mass with marks\n";
    return 1;
  }
  // This second check is made against the video the project names.
  if (const std::string refused = output_refused(out_path, {disk.video_path}); !refused.empty()) {
    err << mode << "--out: " << text(out_path) << " " << refused << '\n';
    return 1;
  }
  std::string why;
  const auto facts = read_video_facts(disk.video_path, &why);
  if (!facts) {
    err << mode << text(disk.video_path) << ": " << why << '\n';
    return 1;
  }
  TrackerProject fitted = project;
  QStringList notes = disk.notes;
  // A video that reports 0 frames still gets last frame 0.
  const int last_frame = std::max(facts->frames, 1) - 1;
  if (fitted.startframe > last_frame) {
    err << mode << text(path) << ": the clip starts at frame " << fitted.startframe << ", after the video's last frame "
        << last_frame << '\n';
    return 1;
  }
  // For example, startframe 10, stepsize 5 and stepcount 20 reach frame 105. With last frame 60,
  // the count becomes (60 - 10) / 5 + 1 = 11, which ends at frame 60. The sum is taken in 64 bits,
  // so a large step count cannot overflow it.
  if (qint64(fitted.startframe) + qint64(fitted.stepsize) * (fitted.stepcount - 1) > last_frame) {
    fitted.stepcount = (last_frame - fitted.startframe) / fitted.stepsize + 1;
    notes << QStringLiteral("the clip's steps after the video's last frame %1").arg(last_frame);
  }
  const double w = facts->display_width, h = facts->display_height;
  // A project without a picture size gives no note. The video's display size is used in either
  // case.
  if (project.width > 0 && project.height > 0 && (project.width != w || project.height != h))
    notes << QStringLiteral("the project's picture size %1 x %2 (the video's %3 x %4 is used)")
                 .arg(project.width).arg(project.height).arg(w).arg(h);
  TrkImport run = import_tracker_run(fitted, w, h, first, second);
  if (!run.error.isEmpty()) {
    err << mode << text(path) << ": " << text(run.error) << '\n';
    return 1;
  }
  // The record holds its own output path and a caption built from the video's base name.
  run.record.file_path = QFileInfo(out_path).absoluteFilePath();
  run.record.caption = QStringLiteral("Zelvan-Kinetics-") + QFileInfo(disk.video_path).completeBaseName();
  if (const WriteResult written = write_file_atomic(out_path, format_data_file(run.record)); !written) {
    err << mode << text(out_path) << ": " << text(platform_error_text(written.error)) << '\n';
    return 1;
  }
  // Counts the points at which each mass has a mark. An unmarked point holds UNMARKED in x1 or x2.
  int marked[2] = {0, 0};
  for (const DataPoint& d : run.record.points) {
    marked[0] += d.x1 != UNMARKED;
    marked[1] += d.x2 != UNMARKED;
  }
  out << "video: " << text(disk.video_path) << '\n'
      << "points: " << run.record.points.size() << '\n'
      << "marked1: " << marked[0] << '\n'
      << "marked2: " << marked[1] << '\n';
  // The notes from loading and from fitting the clip come first, then those of the import.
  for (const QString& n : notes + run.notes) out << "note: " << text(n) << '\n';
  return 0;
}

}  // namespace zvk
