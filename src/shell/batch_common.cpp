/*
 * Helpers shared by the batch modes. They format text for the `name: value` lines, parse the words
 * of options as numbers, and refuse outputs that would overwrite an input, a folder or a video.
 * They read video facts through the video backend under an alias of their own, and read data files
 * with or without a video's frame range. They look up parameters in order (the video's chunk, the
 * older text file, then the defaults), prepare the export modes, start an offscreen Qt application
 * for drawing, and show one progress line on `err`. Readers return nullopt and fill `why` with the
 * words that follow the file name in the mode's error line.
 */
#include "shell/batch_common.h"

#include "analysis/kinematics.h"
#include "files/avi_chunk.h"
#include "files/opening.h"
#include "files/param_text.h"
#include "graphs/analysis_table.h"
#include "marking/axes.h"
#include "platform/app_paths.h"
#include "platform/media_probe.h"
#include "platform/video_backend.h"
#include "video/frame_timing.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zvk::batch {

namespace {

// The device alias of the batch modes, apart from the video screen's.
constexpr char batch_alias[] = "zvkbatch";

}  // namespace

std::string text(const QString& s) { return s.toStdString(); }

std::string fixed(double v, int decimals) { return text(QString::number(v, 'f', decimals)); }

std::string shortest(float v) { return shortest_float_text(v).toStdString(); }

// Gives the comma-joined names in plot_names() order, as shown in --plots messages.
std::string plot_name_list() {
  std::string names;
  for (const PlotName& p : plot_names()) names += (names.empty() ? "" : ",") + std::string(p.name);
  return names;
}

// An empty result means the file can be read; a folder gets its own wording that names the kind of
// file expected.
std::string unusable_file(const QString& path, const char* kind) {
  const InputProblem problem = input_problem(path);
  if (problem == InputProblem::Folder) return std::string("is a folder, not a ") + kind + " file";
  return text(input_problem_text(problem));
}

namespace {

// The first bytes of the containers a data or CSV file must never replace.
bool looks_like_video(const QString& path) {
  // Compares the first 12 bytes with known container signatures. A file that cannot be read, or is
  // shorter than 12 bytes, is never taken for a video, so it may be replaced.
  const std::optional<QByteArray> read = read_input_head(path, 12);
  if (!read || read->size() < 12) return false;
  const QByteArray& head = *read;
  return (head.startsWith("RIFF") && head.mid(8, 4) == "AVI ") || head.mid(4, 4) == "ftyp" ||
         head.mid(4, 4) == "moov" || head.mid(4, 4) == "mdat" || head.mid(4, 4) == "wide" ||
         head.startsWith(QByteArray("\x00\x00\x01\xba", 4)) || head.startsWith(QByteArray("\x00\x00\x01\xb3", 4)) ||
         head.startsWith(QByteArray("\x1a\x45\xdf\xa3", 4)) ||
         head.startsWith(QByteArray("\x30\x26\xb2\x75", 4));  // ASF / WMV
}

}  // namespace

// The checks run in order: same file as any input, then a folder, then not a regular file, then
// (only when the output is not itself a video) an existing video. An empty string means the output
// may be written.
std::string output_refused(const QString& output, const QStringList& inputs, bool video_output) {
  for (const QString& in : inputs)
    if (same_file(output, in)) return "is the same file as the input " + text(in) + "; nothing was written";
  const InputProblem problem = input_problem(output);
  if (problem == InputProblem::Folder) return "is a folder; nothing was written";
  if (problem == InputProblem::NotRegular) return "is not a regular file; nothing was written";
  if (!video_output && looks_like_video(output)) return "is a video; it is not replaced by this file, nothing was written";
  return {};
}

std::optional<VideoStreamInfo> read_video_facts(const QString& path, std::string* why,
                                                std::vector<double>* frame_times) {
  // why is set to the unusable-file text first, so on success it is left empty.
  if (*why = unusable_file(path, "video"); !why->empty()) return std::nullopt;
  VideoBackend& device = video_backend();
  std::string answer;
  const std::string open = "open " + text(path) + " type MpegVideo alias " + batch_alias + " style child parent 0";
  // When the backend cannot open the file, the file is probed to give a reason. The reasons are
  // checked in order: a cut-short file, an unreadable container, no video stream, and last a codec
  // that cannot be decoded.
  if (device.send(open, answer) != 0) {
    const MediaProbe probe = probe_media_file(text(path));
    if (probe.incomplete)
      *why = "is incomplete (the file was cut short; its index of frames is missing)";
    else if (!probe.container_read)
      *why = "is not a video file the program can read";
    else if (probe.video_codec.empty())
      *why = "has no video stream";
    else
      *why = "its video (" + probe.video_codec + ") cannot be decoded";
    return std::nullopt;
  }
  VideoStreamInfo info = device.stream_info(batch_alias);
  // Stream info and frame times are read while the alias is open. The alias is closed before
  // returning, so the next call can open it again.
  if (frame_times) *frame_times = device.frame_times(batch_alias);
  device.send(std::string("close ") + batch_alias, answer);
  return info;
}

// Parses data with no video behind it. Even a file that parses fully is refused when it holds
// fewer than two points, since no rate or motion comes from one point.
std::optional<DataFileRecord> marked_data_of(const QByteArray& bytes, std::string* why) {
  DataParseLimits limits;
  // No video to hold the range against: any range that makes points is taken, up to
  // a bound that keeps a damaged count from asking for endless memory.
  limits.last_frame = std::numeric_limits<std::int32_t>::max();
  limits.max_points = batch_max_points;
  DataParseResult r = parse_data_file(bytes, limits);
  switch (r.status) {
    case DataReadStatus::Ok:
      if (r.record.points.size() < 2) {
        *why = "holds fewer than two data points";
        return std::nullopt;
      }
      return std::move(r.record);
    case DataReadStatus::Truncated:
      *why = r.parameters_read ? "ends after " + std::to_string(r.record.points.size()) +
                                     " complete data points, before the frame range's last point"
                               : "is not a data file (it ends before its parameters)";
      return std::nullopt;
    case DataReadStatus::Refused:
      *why = r.problem.isEmpty() ? "its frame range (minimum, maximum, step) makes no run of points"
                                 : "is damaged: " + text(r.problem);
      return std::nullopt;
    case DataReadStatus::Damaged:
      break;
  }
  *why = r.problem.isEmpty() ? "is not a data file, or is damaged (an item that should be a number is not)"
                             : "is not a data file, or is damaged: " + text(r.problem);
  return std::nullopt;
}

std::optional<DataFileRecord> read_marked_data(const QString& path, std::string* why) {
  if (*why = unusable_file(path, "data"); !why->empty()) return std::nullopt;
  // The size limit follows from batch_max_points, so the file is refused before parsing when it
  // could not fit that many points.
  const qint64 limit = data_file_size_limit(batch_max_points);
  const InputRead read = read_input_file(path, limit);
  if (!read) {
    *why = text(input_problem_text(read.problem, limit));
    return std::nullopt;
  }
  return marked_data_of(read.bytes, why);
}

std::optional<TableOfRun> analyze_run(const DataFileRecord& record, const AnalysisChoices& choices, float gravity,
                                      std::string* why) {
  // The rate for the completeness check comes from the first two times. For example, a step of 2
  // with times 0 and 0.08 s gives 2 / 0.08 = 25 fps. With equal or falling times, the saved fps is
  // used.
  const MarkedRun run = marked_run(record);
  const ExperimentParams& p = run.params;
  CompletenessInput check;
  check.option = choices.option;
  check.point_count = run.point_count;
  check.frame_step = p.frame_step;
  check.fps = run.t_values.size() > 1 && run.t_values[1] > run.t_values[0]
                  ? static_cast<float>(p.frame_step / (run.t_values[1] - run.t_values[0]))
                  : p.fps;
  check.min_frame = p.min_frame;
  check.x_origin = p.x_origin;
  check.x1_values = run.x1_values;
  check.y1_values = run.y1_values;
  check.x2_values = run.x2_values;
  check.y2_values = run.y2_values;
  if (const MissingPoint miss = check_missing_points(check); miss.found) {
    *why = text(miss.message);
    return std::nullopt;
  }
  AnalysisSeries series;
  AnalysisRun result = run_analysis(analysis_input(run, choices, gravity), series, record.caption);
  // The series filled by run_analysis is not returned: only the report and the table leave this
  // function.
  return TableOfRun{std::move(result.report), std::move(result.table)};
}

double units_per_video_pixel(double w, double h) { return logical_per_frame_pixel(w, h); }

double units_per_video_pixel(const VideoStreamInfo& info) {
  return units_per_video_pixel(info.display_width, info.display_height);
}

// saved_scale_px_per_m is printed only when the video gives a positive units-per-pixel figure. For
// example, a saved scale of 500 with 2 units per pixel prints 250.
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

// Only a chunk that was found gives parameters. A file with no chunk, or one that cannot be read,
// gives nullopt, so callers fall back to other sources.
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
  // A value can be a finite double yet overflow a float, as 1e39 does; that value is refused, not
  // saved as infinity.
  if (!std::isfinite(static_cast<float>(v))) {
    *why = "is too large to be saved";
    return std::nullopt;
  }
  return static_cast<float>(v);
}

std::optional<float> range_value(const QString& word, const ValueRange& range, std::string* why) {
  bool ok = false;
  const double v = word.trimmed().toDouble(&ok);
  if (!ok || !range.contains(v)) {
    *why = "is not " + text(range_text(range)) + " " + range.unit;
    return std::nullopt;
  }
  return static_cast<float>(v);
}

std::optional<std::int32_t> whole_value(const QString& word, std::int32_t least) {
  bool ok = false;
  // toInt accepts only whole numbers that fit an int, so "3.0" or a huge number fails.
  const int v = word.trimmed().toInt(&ok);
  if (!ok || v < least) return std::nullopt;
  return v;
}

// The chunk in the video wins whole. Otherwise the defaults take the whole video as the range and
// the video's own rate, when that rate is positive and fits a float. The older .txt file beside
// the video is then parsed starting from those defaults.
ExperimentParams current_parameters(const QString& path, std::int32_t last_frame, double own_fps) {
  if (const auto saved = saved_parameters(path)) return *saved;
  ExperimentParams defaults;
  defaults.max_frame = last_frame;
  if (own_fps > 0 && std::isfinite(static_cast<float>(own_fps))) defaults.fps = static_cast<float>(own_fps);
  const InputRead older = read_input_file(replace_extension(path, QStringLiteral("txt")), param_text_size_limit);
  if (older) return parse_param_text(older.bytes, defaults).params;
  return defaults;
}

std::optional<DataFileRecord> read_data_for_video(const QString& path, int frames, std::string* why) {
  if (*why = unusable_file(path, "data"); !why->empty()) return std::nullopt;
  const qint64 limit = data_file_size_limit(batch_max_points);
  const InputRead read = read_input_file(path, limit);
  if (!read) {
    *why = text(input_problem_text(read.problem, limit));
    return std::nullopt;
  }
  // The last frame is frames - 1, never below 0. For example, 100 frames allow frames up to 99,
  // and 0 frames allow only frame 0.
  const DataParseResult parsed = parse_data_file(read.bytes, {std::max(frames, 1) - 1, batch_max_points});
  if (parsed.status != DataReadStatus::Ok) {
    *why = !parsed.problem.isEmpty()                   ? "is damaged: " + text(parsed.problem)
           : parsed.status == DataReadStatus::Refused ? std::string("its frame range does not fit the video")
                                                       : std::string("is damaged or cut short");
    return std::nullopt;
  }
  return parsed.record;
}

double rate_of_data(const DataFileRecord& record, const QString& video, double otherwise) {
  const auto& pts = record.points;
  // Rate from the first two times: the frame step over their gap. Equal or falling times, or fewer
  // than two points, fall back to the video's saved fps, then to otherwise.
  if (pts.size() > 1 && pts[1].t - pts[0].t > 0) return record.params.frame_step / (double(pts[1].t) - pts[0].t);
  if (const auto saved = saved_parameters(video)) return saved->fps;
  return otherwise;
}

std::optional<ExportRun> export_run_of(const CommandLine& line, const char* mode, bool video_output,
                                       std::ostream& err) {
  if (line.files.size() != 1) {
    err << mode << "name one video first (zvk " << text(line.mode) << " VIDEO --data DATAFILE --out OUT)\n";
    return std::nullopt;
  }
  if (!line.has(QStringLiteral("--data")) || !line.has(QStringLiteral("--out"))) {
    err << mode << "--data DATAFILE and --out are needed\n";
    return std::nullopt;
  }
  ExportRun run;
  run.video = line.files[0];
  const QString data_path = line.value(QStringLiteral("--data")), out_path = line.value(QStringLiteral("--out"));
  // The output is checked against both inputs before either is read, so a refused --out reads
  // nothing.
  if (const std::string refused = output_refused(out_path, {run.video, data_path}, video_output); !refused.empty()) {
    err << mode << "--out: " << text(out_path) << " " << refused << '\n';
    return std::nullopt;
  }
  std::string why;
  const auto facts = read_video_facts(run.video, &why, &run.frame_times);
  if (!facts) {
    err << mode << text(run.video) << ": " << why << '\n';
    return std::nullopt;
  }
  run.display = QSize(facts->display_width, facts->display_height);
  auto record = read_data_for_video(data_path, facts->frames, &why);
  if (!record) {
    err << mode << text(data_path) << ": " << why << '\n';
    return std::nullopt;
  }
  run.record = *record;
  const ExperimentParams& p = run.record.params;
  const auto& pts = run.record.points;
  // 30 is the last fallback, used only when the video's own rate is not positive.
  run.fps = rate_of_data(run.record, run.video, facts->fps > 0 ? facts->fps : 30);
  // The frames' own times, where every marked point's time is its frame's.
  if (timing_uneven(frame_durations(run.frame_times, p.min_frame, p.max_frame))) {
    int marked = 0;
    bool own = true;
    for (std::size_t k = 0; k < pts.size() && own; ++k) {
      // A point marked for neither object is not checked and does not count.
      if (pts[k].x1 == UNMARKED && pts[k].x2 == UNMARKED) continue;
      const auto frame = std::llround(p.min_frame + static_cast<double>(k) * p.frame_step);
      own = frame < static_cast<long long>(run.frame_times.size()) &&
            std::abs(pts[k].t - frame_time_of(frame, p.min_frame, run.fps, &run.frame_times)) <= 1e-4;
      ++marked;
    }
    run.own_times = own && marked >= 2;
  }
  return run;
}

void ensure_drawing() {
  // Only one application is made; a second call does nothing.
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt makes this folder itself where none is set, with a warning on standard error
  // that would follow the mode's one line.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    // The folder is per user under the temporary folder, and it is used only if it was made and
    // set to owner-only permissions.
    const QString runtime = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(getuid());
    if (QDir().mkpath(runtime) && QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  }
  // Static, since Qt keeps the argc and argv it is given for the application's whole life.
  static int argc = 1;
  static char name[] = "zvk";
  static char* argv[] = {name, nullptr};
  // Lives as long as the process.
  new QGuiApplication(argc, argv);
}

bool ProgressLine::operator()(int done, int total) {
  // A total of 0 shows 100 %. The line is rewritten in place with '\r' only when the percent
  // changes, so at most 101 writes happen. It always returns true, so the work is never stopped
  // from here.
  const int percent = total > 0 ? done * 100 / total : 100;
  if (percent != shown_) {
    err_ << '\r' << what_ << ": frame " << done << " of " << total << " (" << percent << " %)" << std::flush;
    shown_ = percent;
  }
  return true;
}

void ProgressLine::end() {
  // The newline is written only when a progress line was shown, so a run with no progress adds no
  // empty line.
  if (shown_ >= 0) err_ << '\n';
}

}  // namespace zvk::batch
