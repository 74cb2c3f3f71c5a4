/*
 * Turns one ExportRun into the job structures of the frame exporter and the strobe maker, and
 * draws the marks over their pictures. Both paths build a FrameOverlayInput from the run's marks
 * with overlay_input. The video draws it on each frame through the job's draw callback; the strobe
 * picture draws it once, after strobe_picture returns. save_picture and export_failure_text serve
 * the callers that write the results and report failures.
 */
#include "shell/marked_exports.h"

#include "marking/frame_overlay.h"
#include "platform/app_paths.h"
#include "video/frame_timing.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>

namespace zvk {

namespace {

// Both data sets are copied point by point, so set1[k] and set2[k] belong to run.record.points[k].
FrameOverlayInput overlay_input(const ExportRun& run, const QSize& frame) {
  FrameOverlayInput in;
  in.params = run.record.params;
  in.frame = frame;
  in.set1_color = run.set1_color;
  in.set2_color = run.set2_color;
  for (const DataPoint& p : run.record.points) {
    in.set1.emplace_back(p.x1, p.y1);
    in.set2.emplace_back(p.x2, p.y2);
  }
  return in;
}

}  // namespace

double run_time_of(const ExportRun& run, int frame) {
  // With own_times false a null times pointer is passed, so the time follows from fps.
  return frame_time_of(frame, run.record.params.min_frame, run.fps, run.own_times ? &run.frame_times : nullptr);
}

FrameExportResult write_marked_video(const ExportRun& run, const QString& out,
                                     std::function<bool(int done, int total)> progress) {
  FrameExportJob job;
  job.video_path = run.video;
  job.out_path = out;
  job.first_frame = run.record.params.min_frame;
  job.last_frame = run.record.params.max_frame;
  job.progress = std::move(progress);
  FrameOverlayInput in;
  // The input is rebuilt only when the frame size changes, so the point lists are copied once per
  // size rather than once per frame.
  job.draw = [&](int frame, QPainter& painter, const QSize& size) {
    if (in.frame != size) in = overlay_input(run, size);
    // Clamped to the last recorded point; with no points it is -1.
    in.last_point = std::min(last_point_at(frame, run.record.params), static_cast<int>(run.record.points.size()) - 1);
    in.time_s = run_time_of(run, frame);
    draw_frame_overlay(painter, in);
  };
  return export_frames(job);
}

StrobeResult make_strobe_picture(const ExportRun& run, int every, std::function<bool(int done, int total)> progress) {
  const ExperimentParams& p = run.record.params;
  StrobeJob job;
  job.video_path = run.video;
  job.first_frame = p.min_frame;
  job.last_frame = p.max_frame;
  job.progress = std::move(progress);
  // An every of 0 or less counts as 1. Example: min_frame 10, frame_step 2, every 3 takes points
  // 0, 3 and 6, at frames 10, 16 and 22.
  const auto step = static_cast<std::size_t>(std::max(1, every));
  const double frame_step = p.frame_step > 0 ? p.frame_step : 1;
  for (std::size_t k = 0; k < run.record.points.size(); k += step) {
    const DataPoint& d = run.record.points[k];
    const int frame = static_cast<int>(std::llround(p.min_frame + static_cast<double>(k) * frame_step));
    for (const QPointF m : {QPointF(d.x1, d.y1), QPointF(d.x2, d.y2)}) {
      if (m.x() != UNMARKED && m.y() != UNMARKED)
        job.marks.push_back({frame, data_to_frame_pixel(p, run.display, m)});
    }
  }
  StrobeResult result = strobe_picture(job);
  if (result.picture.isNull()) return result;
  FrameOverlayInput in = overlay_input(run, result.picture.size());
  in.last_point = static_cast<int>(run.record.points.size()) - 1;
  // The marks of the points whose object is shown, each on its copy.
  for (std::size_t k = 0; k < in.set1.size(); ++k) {
    // Points with k % step == 0 keep their marks; all others become UNMARKED.
    if (k % step == 0) continue;
    in.set1[k] = in.set2[k] = QPointF(UNMARKED, UNMARKED);
  }
  in.trail = false;
  // Grows with the picture: 640x480 gives 480 / 240 * 1.2 = 2.4, while 240x180 gives 0.9, which is
  // raised to 1.5.
  in.mark_radius = std::max(1.5, std::min(in.frame.width(), in.frame.height()) / 240.0 * 1.2);
  QPainter painter(&result.picture);
  draw_frame_overlay(painter, in);
  return result;
}

WriteResult save_picture(const QImage& picture, const QString& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QString ext = extension_of(path).toLower();
  const bool jpeg = ext == QLatin1String("jpg") || ext == QLatin1String("jpeg");
  // JPEG is written at quality 92; -1 leaves PNG at Qt's default.
  picture.save(&buffer, jpeg ? "JPEG" : "PNG", jpeg ? 92 : -1);
  buffer.close();
  // The picture is encoded in memory first, so the file is written in a single call.
  return write_file_atomic(path, bytes);
}

QString export_failure_text(FileError error, const QString& why) {
  return error != FileError::None ? platform_error_text(error) : why;
}

}  // namespace zvk
