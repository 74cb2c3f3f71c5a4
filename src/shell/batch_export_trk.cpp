/*
 * Writes a data file's run as a tracker project that points at its video. The command line is
 * checked, the video's facts are read, the data file is read against the video's frame count, and
 * the project is written in one atomic step. Each failure is one line on err after the mode's
 * prefix, with exit code 1.
 */
#include "shell/batch.h"

#include "files/avi_chunk.h"
#include "files/data_file.h"
#include "files/tracker_import.h"
#include "files/tracker_project.h"
#include "platform/app_paths.h"
#include "platform/errors.h"
#include "shell/batch_common.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace zvk {

using namespace batch;

int run_export_trk(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const char* const mode = "zvk --export-trk: ";
  if (line.files.size() != 1) {
    err << mode << "name one data file first (zvk --export-trk DATAFILE --video VIDEO --out PROJECT.trk)\n";
    return 1;
  }
  if (!line.has(QStringLiteral("--video")) || !line.has(QStringLiteral("--out"))) {
    err << mode << "--video VIDEO and --out PROJECT.trk are needed\n";
    return 1;
  }
  const QString data_path = line.files[0], video = line.value(QStringLiteral("--video")),
                out_path = line.value(QStringLiteral("--out"));
  // The output may be neither the data file nor the video, so writing the project cannot replace
  // one of its inputs.
  if (const std::string refused = output_refused(out_path, {data_path, video}); !refused.empty()) {
    err << mode << "--out: " << text(out_path) << " " << refused << '\n';
    return 1;
  }
  std::string why;
  const auto facts = read_video_facts(video, &why);
  if (!facts) {
    err << mode << text(video) << ": " << why << '\n';
    return 1;
  }
  auto read = read_data_for_video(data_path, facts->frames, &why);
  if (!read) {
    err << mode << text(data_path) << ": " << why << '\n';
    return 1;
  }
  DataFileRecord record = *read;
  const auto& pts = record.points;
  // The rate comes from the data file's times, else the video's saved rate, else 30 frames per
  // second.
  record.params.fps = static_cast<float>(rate_of_data(record, video, 30));
  // The project names its video by a path relative to the folder the project is written in.
  const QString relative = QFileInfo(out_path).absoluteDir().relativeFilePath(QFileInfo(video).absoluteFilePath());
  const TrackerProject project = export_tracker_run(record, facts->display_width, facts->display_height, relative, facts->frames);
  if (const WriteResult written = write_file_atomic(out_path, write_tracker_project(project)); !written) {
    err << mode << text(out_path) << ": " << text(platform_error_text(written.error)) << '\n';
    return 1;
  }
  // The count is of the points read from the data file.
  out << "points: " << pts.size() << '\n';
  return 0;
}

}  // namespace zvk
