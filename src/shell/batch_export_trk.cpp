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
  std::string why;
  const auto facts = read_video_facts(video, &why);
  if (!facts) {
    err << mode << text(video) << ": " << why << '\n';
    return 1;
  }
  if (why = unusable_file(QFileInfo(data_path), "data"); !why.empty()) {
    err << mode << text(data_path) << ": " << why << '\n';
    return 1;
  }
  QFile f(data_path);
  if (!f.open(QIODevice::ReadOnly)) {
    err << mode << text(data_path) << ": cannot be read\n";
    return 1;
  }
  const DataParseResult parsed = parse_data_file(f.read(64LL << 20), {std::max(facts->frames, 1) - 1, 10'000'000});
  if (parsed.status != DataReadStatus::Ok) {
    err << mode << text(data_path) << ": "
        << (parsed.status == DataReadStatus::Refused ? "its frame range does not fit the video" : "is damaged or cut short")
        << '\n';
    return 1;
  }
  DataFileRecord record = parsed.record;
  const auto& pts = record.points;
  // The rate as the data file gives it (its times), else the video's saved one.
  if (pts.size() > 1 && pts[1].t - pts[0].t > 0) {
    record.params.fps = static_cast<float>(record.params.frame_step / (double(pts[1].t) - pts[0].t));
  } else {
    const auto saved = saved_parameters(video);
    record.params.fps = saved ? saved->fps : 30.0f;
  }
  const QString relative = QFileInfo(out_path).absoluteDir().relativeFilePath(QFileInfo(video).absoluteFilePath());
  const TrackerProject project = export_tracker_run(record, facts->display_width, facts->display_height, relative, facts->frames);
  if (const WriteResult written = write_file_atomic(out_path, write_tracker_project(project)); !written) {
    err << mode << text(out_path) << ": " << text(platform_error_text(written.error)) << '\n';
    return 1;
  }
  out << "points: " << pts.size() << '\n';
  return 0;
}

}  // namespace zvk
