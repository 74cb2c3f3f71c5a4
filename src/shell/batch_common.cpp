#include "shell/batch_common.h"

#include "files/avi_chunk.h"
#include "files/opening.h"
#include "files/param_text.h"
#include "graphs/analysis_table.h"
#include "marking/axes.h"
#include "platform/media_probe.h"
#include "platform/video_backend.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace zvk::batch {

namespace {

// The device alias of the batch modes, apart from the video screen's.
constexpr char batch_alias[] = "zvkbatch";

}  // namespace

std::string text(const QString& s) { return s.toStdString(); }

std::string fixed(double v, int decimals) { return text(QString::number(v, 'f', decimals)); }

std::string shortest(float v) { return shortest_float_text(v).toStdString(); }

std::string plot_name_list() {
  std::string names;
  for (const PlotName& p : plot_names()) names += (names.empty() ? "" : ",") + std::string(p.name);
  return names;
}

std::string unusable_file(const QFileInfo& fi, const char* kind) {
  if (!fi.exists()) return "no such file";
  if (fi.isDir()) return std::string("is a folder, not a ") + kind + " file";
  return {};
}

std::optional<VideoStreamInfo> read_video_facts(const QString& path, std::string* why) {
  const QFileInfo fi(path);
  if (*why = unusable_file(fi, "video"); !why->empty()) return std::nullopt;
  if (!fi.isReadable()) {
    *why = "cannot be read (no permission)";
    return std::nullopt;
  }
  VideoBackend& device = video_backend();
  std::string answer;
  const std::string open = "open " + text(path) + " type MpegVideo alias " + batch_alias + " style child parent 0";
  if (device.send(open, answer) != 0) {
    const MediaProbe probe = probe_media_file(text(path));
    if (!probe.container_read)
      *why = "is not a video file the program can read";
    else if (probe.video_codec.empty())
      *why = "has no video stream";
    else
      *why = "its video (" + probe.video_codec + ") cannot be decoded";
    return std::nullopt;
  }
  VideoStreamInfo info = device.stream_info(batch_alias);
  device.send(std::string("close ") + batch_alias, answer);
  return info;
}

double units_per_video_pixel(double w, double h) { return logical_per_frame_pixel(w, h); }

double units_per_video_pixel(const VideoStreamInfo& info) {
  return units_per_video_pixel(info.display_width, info.display_height);
}

void print_saved(const ExperimentParams& p, const VideoStreamInfo& info, std::ostream& out) {
  out << "saved_fps: " << shortest(p.fps) << '\n'
      << "saved_scale: " << shortest(p.video_scale_x) << '\n';
  if (const double k = units_per_video_pixel(info); k > 0)
    out << "saved_scale_px_per_m: " << text(QString::number(p.video_scale_x / k, 'g', 7)) << '\n';
  out
      << "saved_mass1: " << shortest(p.mass1) << '\n'
      << "saved_mass2: " << shortest(p.mass2) << '\n'
      << "saved_inertia1: " << shortest(p.inertia1) << '\n'
      << "saved_inertia2: " << shortest(p.inertia2) << '\n'
      << "saved_min_frame: " << p.min_frame << '\n'
      << "saved_max_frame: " << p.max_frame << '\n'
      << "saved_step: " << fixed(p.frame_step, 0) << '\n';
}

std::optional<ExperimentParams> saved_parameters(const QString& path) {
  const AviReadResult r = read_avi_record(path);
  if (r.status != AviReadStatus::Found) return std::nullopt;
  return avi_parameters_of(r.record);
}

std::optional<float> float_value(const QString& word, bool zero_allowed, std::string* why) {
  bool ok = false;
  const double v = word.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v) || (zero_allowed ? v < 0 : v <= 0)) {
    *why = zero_allowed ? "is not a number of 0 or more" : "is not a number above 0";
    return std::nullopt;
  }
  if (!std::isfinite(static_cast<float>(v))) {
    *why = "is too large to be saved";
    return std::nullopt;
  }
  return static_cast<float>(v);
}

std::optional<std::int32_t> whole_value(const QString& word, std::int32_t least) {
  bool ok = false;
  const int v = word.trimmed().toInt(&ok);
  if (!ok || v < least) return std::nullopt;
  return v;
}

ExperimentParams current_parameters(const QString& path, std::int32_t last_frame, double own_fps) {
  if (const auto saved = saved_parameters(path)) return *saved;
  ExperimentParams defaults;
  defaults.max_frame = last_frame;
  if (own_fps > 0 && std::isfinite(static_cast<float>(own_fps))) defaults.fps = static_cast<float>(own_fps);
  QFile older(replace_extension(path, QStringLiteral("txt")));
  if (older.open(QIODevice::ReadOnly)) return parse_param_text(older.readAll(), defaults).params;
  return defaults;
}

}  // namespace zvk::batch
