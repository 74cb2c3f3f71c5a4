/*
 * Runs the program's command-line modes without a window, one per call of run_batch, which picks
 * the mode from the first argument. --info opens the video on the media device under its own
 * alias, prints what it reports about the frames, and adds any parameters saved in the file.
 * --set-params lays the options given over the parameters the program would load, checks a frame
 * range when one was given, writes them into the video and prints what the file then holds.
 * --track follows one object frame by frame through the analysed range and writes a data file of
 * its marks. --analyze reads a data file, builds the wizard's choices, checks that the needed
 * points are marked and writes the data table as CSV or tab-separated text. Every mode returns 0
 * on success and 1 after writing one line to `err` that starts with the mode's name.
 */
#include "shell/batch.h"

#include "core/experiment_state.h"
#include "core/number_format.h"
#include "files/avi_chunk.h"
#include "files/data_file.h"
#include "files/opening.h"
#include "files/param_text.h"
#include "graphs/analysis_table.h"
#include "marking/tracker.h"
#include "platform/app_paths.h"
#include "platform/errors.h"
#include "platform/ffmpeg_decoder.h"
#include "platform/media_probe.h"
#include "platform/video_backend.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace zvk {

namespace {

// Compared whole against the first argument by is_batch_command and run_batch; only an exact match
// selects a mode.
const QString info_mode = QStringLiteral("--info");
const QString set_mode = QStringLiteral("--set-params");
const QString track_mode = QStringLiteral("--track");
// The device alias of the batch modes, apart from the video screen's.
constexpr char batch_alias[] = "zvkbatch";
// The video window in logical units.
constexpr double VIDEO_UNITS = 400, VIDEO_UNITS_UP = 300;

// Converts to UTF-8 for the std::ostream output and for the media device's command text.
std::string text(const QString& s) { return s.toStdString(); }

// Fixed-point text with exactly `decimals` places, e.g. fixed(29.97002997, 4) gives "29.9700" and
// fixed(3.0, 0) gives "3".
std::string fixed(double v, int decimals) { return text(QString::number(v, 'f', decimals)); }

// The fewest digits that read back as the same 32-bit float ("29.97", "400").
std::string shortest(float v) { return shortest_float_text(v).toStdString(); }

// Why the file cannot be read as a `kind` ("video", "data") file before it is opened:
// it is missing or a folder. Empty when it may be opened.
std::string unusable_file(const QFileInfo& fi, const char* kind) {
  // Existence is tested first, so a missing path reports "no such file" and not a folder; an empty
  // result is what callers test for "may be opened".
  if (!fi.exists()) return "no such file";
  if (fi.isDir()) return std::string("is a folder, not a ") + kind + " file";
  return {};
}

// Opens the file on the media device long enough to read what it says about its
// frames. Why not, in a few words, when it cannot be opened.
std::optional<VideoStreamInfo> read_video_facts(const QString& path, std::string* why) {
  const QFileInfo fi(path);
  // The initializer writes the reason through `why`, so the caller must pass a valid pointer even
  // when it only wants the result.
  if (*why = unusable_file(fi, "video"); !why->empty()) return std::nullopt;
  if (!fi.isReadable()) {
    *why = "cannot be read (no permission)";
    return std::nullopt;
  }
  // The batch alias keeps this open and close apart from the device the video screen uses, so a
  // running screen's video is not closed here.
  VideoBackend& device = video_backend();
  std::string answer;
  const std::string open = "open " + text(path) + " type MpegVideo alias " + batch_alias + " style child parent 0";
  // A nonzero answer means the device refused the file; the probe then looks into the container
  // only to choose among three reasons.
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
  // The stream facts are read while the alias is still open; the close that follows has its answer
  // ignored because the facts are already in hand.
  VideoStreamInfo info = device.stream_info(batch_alias);
  device.send(std::string("close ") + batch_alias, answer);
  return info;
}

// Floats go through `shortest` so 29.97 prints as "29.97" and not as the float's longer decimal
// expansion; the step prints with no decimals.
void print_saved(const ExperimentParams& p, std::ostream& out) {
  out << "saved_fps: " << shortest(p.fps) << '\n'
      << "saved_scale: " << shortest(p.video_scale_x) << '\n'
      << "saved_mass1: " << shortest(p.mass1) << '\n'
      << "saved_mass2: " << shortest(p.mass2) << '\n'
      << "saved_inertia1: " << shortest(p.inertia1) << '\n'
      << "saved_inertia2: " << shortest(p.inertia2) << '\n'
      << "saved_min_frame: " << p.min_frame << '\n'
      << "saved_max_frame: " << p.max_frame << '\n'
      << "saved_step: " << fixed(p.frame_step, 0) << '\n';
}

// The parameters the program loads from the file's chunk, when it has ours.
std::optional<ExperimentParams> saved_parameters(const QString& path) {
  // Only a Found record yields parameters; any other status counts as "none saved", so --info then
  // prints no saved_ lines.
  const AviReadResult r = read_avi_record(path);
  if (r.status != AviReadStatus::Found) return std::nullopt;
  return avi_parameters_of(r.record);
}

int run_info(const QStringList& args, std::ostream& out, std::ostream& err) {
  // Exactly the mode and one path; a second word starting with "--" is taken as a misplaced
  // option, not a file name.
  if (args.size() != 2 || args[1].startsWith(QStringLiteral("--"))) {
    err << "zvk --info: name one video file (zvk --info VIDEO)\n";
    return 1;
  }
  const QString& path = args[1];
  std::string why;
  const auto info = read_video_facts(path, &why);
  if (!info) {
    err << "zvk --info: " << text(path) << ": " << why << '\n';
    return 1;
  }
  // One "name: value" line per fact in a fixed order; the rate and aspect get 4 decimals and the
  // frame durations 6.
  out << "frames: " << info->frames << '\n'
      << "width: " << info->width << '\n'
      << "height: " << info->height << '\n'
      << "display_aspect: " << fixed(info->display_aspect, 4) << '\n'
      << "rotation: " << info->rotation << '\n'
      << "fps: " << fixed(info->fps, 4) << '\n'
      << "frame_duration_min: " << fixed(info->frame_duration_min, 6) << '\n'
      << "frame_duration_max: " << fixed(info->frame_duration_max, 6) << '\n'
      << "codec: " << info->codec << '\n';
  // The saved_ lines follow only when the file carries the program's chunk.
  if (const auto saved = saved_parameters(path)) print_saved(*saved, out);
  return 0;
}

// Iterating the std::map keyed on this enum goes in declaration order; the options are applied one
// field at a time, so their order on the command line does not change the outcome.
enum class Field { Fps, Scale, Origin, Mass1, Mass2, Inertia1, Inertia2, MinFrame, MaxFrame, Step };

const std::map<QString, Field>& option_fields() {
  // Built once, on the first call; maps each --set-params option to the field it sets.
  static const std::map<QString, Field> fields{
      {QStringLiteral("--fps"), Field::Fps},           {QStringLiteral("--scale"), Field::Scale},
      {QStringLiteral("--origin"), Field::Origin},     {QStringLiteral("--mass1"), Field::Mass1},
      {QStringLiteral("--mass2"), Field::Mass2},       {QStringLiteral("--inertia1"), Field::Inertia1},
      {QStringLiteral("--inertia2"), Field::Inertia2}, {QStringLiteral("--min-frame"), Field::MinFrame},
      {QStringLiteral("--max-frame"), Field::MaxFrame}, {QStringLiteral("--step"), Field::Step},
  };
  return fields;
}

// A number that fits a 32-bit float: above 0, or 0 or more. Why not, when it fails.
std::optional<float> float_value(const QString& word, bool zero_allowed, std::string* why) {
  // Parsed as a double first, so a value that is finite as a double but past the float range (e.g.
  // "1e39") is caught by the second test as too large rather than as not a number.
  bool ok = false;
  const double v = word.trimmed().toDouble(&ok);
  // Infinite and not-a-number texts fail here together with the sign rule: with zero_allowed "0"
  // passes and "-1" fails; without it "0" fails too.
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

// A whole number of at least `least` that fits a frame number.
std::optional<std::int32_t> whole_value(const QString& word, std::int32_t least) {
  // toInt fails on fractions ("2.5") and on values past the int range, so both come back as
  // nullopt, like a value below `least`.
  bool ok = false;
  const int v = word.trimmed().toInt(&ok);
  if (!ok || v < least) return std::nullopt;
  return v;
}

// The float options and the frame options go into separate maps, keyed so that a repeated option
// keeps its last value; --origin leaves only a flag.
struct NamedValues {
  std::map<Field, float> numbers;
  std::map<Field, std::int32_t> frames;
  bool origin = false;
};

std::optional<NamedValues> parse_options(const QStringList& args, std::string* why) {
  NamedValues named;
  // Words after the video come in option/value pairs from index 2; the option name is checked
  // before its value, so "--bogus" as the last word reports an unknown option, not a missing
  // value.
  for (qsizetype i = 2; i < args.size(); i += 2) {
    const QString& option = args[i];
    const auto it = option_fields().find(option);
    if (it == option_fields().end()) {
      *why = "unknown option " + text(option);
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      *why = text(option) + " needs a value";
      return std::nullopt;
    }
    const QString& word = args[i + 1];
    // The start of every value error, e.g. `--fps: "abc" ` followed by the reason from
    // float_value.
    const std::string quoted = text(option) + ": \"" + text(word) + "\" ";
    switch (const Field f = it->second) {
      // The value of --origin is never parsed; its presence alone makes run_set_params refuse.
      case Field::Origin:
        named.origin = true;
        break;
      case Field::Fps:
      case Field::Scale:
      case Field::Mass1:
      case Field::Mass2:
      case Field::Inertia1:
      case Field::Inertia2: {
        // Mass 1, the rate and the scale must be above 0; mass 2 and the inertias may be 0.
        const bool zero_allowed = f == Field::Mass2 || f == Field::Inertia1 || f == Field::Inertia2;
        std::string problem;
        if (const auto v = float_value(word, zero_allowed, &problem)) {
          named.numbers[f] = *v;
        } else {
          *why = quoted + problem;
          return std::nullopt;
        }
        break;
      }
      case Field::MinFrame:
      case Field::MaxFrame:
      case Field::Step: {
        // A step of 0 would make no progress, so it needs at least 1; the minimum and maximum
        // frames may be 0.
        const std::int32_t least = f == Field::Step ? 1 : 0;
        if (const auto v = whole_value(word, least)) {
          named.frames[f] = *v;
        } else {
          *why = quoted + "is not a whole number of " + std::to_string(least) + " or more";
          return std::nullopt;
        }
        break;
      }
    }
  }
  return named;
}

// What the program would take for this video before the change: its chunk, else its
// older parameter file, else the defaults over the whole video.
ExperimentParams current_parameters(const QString& path, std::int32_t last_frame) {
  // A saved chunk wins outright; otherwise the older text file is read over defaults whose maximum
  // frame is the video's last, and a text file that cannot be opened leaves those defaults.
  if (const auto saved = saved_parameters(path)) return *saved;
  ExperimentParams defaults;
  defaults.max_frame = last_frame;
  QFile older(replace_extension(path, QStringLiteral("txt")));
  if (older.open(QIODevice::ReadOnly)) return parse_param_text(older.readAll(), defaults).params;
  return defaults;
}

std::string range_problem(const ExperimentParams& p, std::int32_t last_frame) {
  // The step is truncated to a 64-bit count so that adding it to a minimum near the int32 limit
  // cannot overflow.
  const auto step = static_cast<std::int64_t>(p.frame_step);
  if (p.max_frame > last_frame)
    return "maximum frame " + std::to_string(p.max_frame) + " is past the video's last frame " +
           std::to_string(last_frame);
  if (p.min_frame > p.max_frame)
    return "minimum frame " + std::to_string(p.min_frame) + " is above maximum frame " + std::to_string(p.max_frame);
  // The three tests run in order and the first failure is reported; e.g. last frame 99, minimum 95
  // and step 10 gives 105 > 99, so no step fits.
  if (p.min_frame + step > last_frame)
    return "minimum frame " + std::to_string(p.min_frame) + " leaves no step of " + std::to_string(step) +
           " frames before the video's last frame " + std::to_string(last_frame);
  return {};
}

std::string write_problem(AviWriteStatus status, const QString& path) {
  // Appended and Replaced are both success (empty text); each failure maps to a sentence for the
  // user.
  switch (status) {
    case AviWriteStatus::Appended:
    case AviWriteStatus::Replaced:
      return {};
    case AviWriteStatus::CannotOpen:
      return "cannot be opened for writing; make sure it is not write protected";
    case AviWriteStatus::UnknownContainer:
      return "the parameters can be saved only in AVI, MPEG, MP4 and MOV files, and this is none of these";
    case AviWriteStatus::WriteFailed:
      // The write failure is classified from the path again, so the message names the file
      // system's reason and not only that the write failed.
      return text(platform_error_text(classify_file_error(path, true)));
  }
  // Reached only for a status outside the enum's listed values.
  return "could not be written";
}

int run_set_params(const QStringList& args, std::ostream& out, std::ostream& err) {
  const char* const mode = "zvk --set-params: ";
  // The video must come first; the option pairs are read from the third word on.
  if (args.size() < 2 || args[1].startsWith(QStringLiteral("--"))) {
    err << mode << "name one video file first (zvk --set-params VIDEO [--fps F] ...)\n";
    return 1;
  }
  const QString& path = args[1];
  std::string why;
  const auto named = parse_options(args, &why);
  if (!named) {
    err << mode << why << '\n';
    return 1;
  }
  // Refused before the video is opened or read, so the file is never touched.
  if (named->origin) {
    err << mode << "--origin: the video file has no place for the origin (the data file keeps it); "
                   "nothing was written\n";
    return 1;
  }
  const auto info = read_video_facts(path, &why);
  if (!info) {
    err << mode << text(path) << ": " << why << '\n';
    return 1;
  }
  // Frames are counted from 0, so the last frame is one less than the count.
  const std::int32_t last_frame = info->frames - 1;

  ExperimentParams p = current_parameters(path, last_frame);
  for (const auto& [field, v] : named->numbers) {
    switch (field) {
      case Field::Fps: p.fps = v; break;
      // One scale option sets both axes, keeping the pixel scale the same across and up.
      case Field::Scale: p.video_scale_x = p.video_scale_y = v; break;
      case Field::Mass1: p.mass1 = v; break;
      case Field::Mass2: p.mass2 = v; break;
      case Field::Inertia1: p.inertia1 = v; break;
      case Field::Inertia2: p.inertia2 = v; break;
      default: break;
    }
  }
  for (const auto& [field, v] : named->frames) {
    if (field == Field::MinFrame) p.min_frame = v;
    if (field == Field::MaxFrame) p.max_frame = v;
    if (field == Field::Step) p.frame_step = v;
  }
  // A range taken over from the file is the program's to clamp when it opens the
  // video; a range given here must make sense now.
  if (!named->frames.empty()) {
    const std::string problem = range_problem(p, last_frame);
    if (!problem.empty()) {
      err << mode << problem << "; nothing was written\n";
      return 1;
    }
  }

  // The record is built from the merged parameters; the file is read again afterwards so the
  // printed lines show what the program will load from it.
  const std::string problem = write_problem(write_avi_record(path, make_avi_record(p)), path);
  if (!problem.empty()) {
    err << mode << text(path) << ": " << problem << '\n';
    return 1;
  }
  if (const auto saved = saved_parameters(path)) print_saved(*saved, out);
  return 0;
}


// A frame of w x h display pixels shown whole in the 400 x 300 unit video window,
// keeping its shape and centred: the logical units of a frame pixel position.
QPointF frame_to_logical(PixelPoint p, double w, double h) {
  // One factor for both axes keeps the frame's shape: a 640 x 480 frame gives k = 0.625 with no
  // margins, so pixel (320, 240) maps to (200, 150).
  const double k = std::min(VIDEO_UNITS / w, VIDEO_UNITS_UP / h);
  // The margins centre the scaled frame: for 1920 x 1080, k is 400/1920 and the frame is 225 units
  // tall, so top = 37.5 and pixel (0, 0) maps to (0, 262.5).
  const double left = (VIDEO_UNITS - w * k) / 2, top = (VIDEO_UNITS_UP - h * k) / 2;
  // Pixel y grows downward while logical y grows upward, hence the subtraction from 300.
  return {left + p.x * k, VIDEO_UNITS_UP - (top + p.y * k)};
}

std::optional<PixelPoint> parse_point(const QString& word) {
  // Exactly two comma-separated parts: " 12.5, 40" gives (12.5, 40), while "1,2,3" and "12" give
  // nullopt.
  const QStringList parts = word.split(QLatin1Char(','));
  if (parts.size() != 2) return std::nullopt;
  bool ok_x = false, ok_y = false;
  const double x = parts[0].trimmed().toDouble(&ok_x), y = parts[1].trimmed().toDouble(&ok_y);
  if (!ok_x || !ok_y || !std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return PixelPoint{x, y};
}

int run_track(const QStringList& args, std::ostream& out, std::ostream& err) {
  const char* const mode = "zvk --track: ";
  if (args.size() < 2 || args[1].startsWith(QStringLiteral("--"))) {
    err << mode << "name one video file first (zvk --track VIDEO --at X,Y [--from FRAME] [--set 1|2] --out DATAFILE)\n";
    return 1;
  }
  const QString& path = args[1];
  std::optional<PixelPoint> at;
  std::optional<std::int32_t> from;
  int set = 1;
  QString out_path;
  // Options come in pairs in any order; a repeated option keeps its last value.
  for (qsizetype i = 2; i < args.size(); i += 2) {
    const QString& option = args[i];
    if (i + 1 >= args.size()) {
      err << mode << text(option) << " needs a value\n";
      return 1;
    }
    const QString& word = args[i + 1];
    if (option == QStringLiteral("--at")) {
      at = parse_point(word);
      if (!at) {
        err << mode << "--at: \"" << text(word) << "\" is not X,Y in video pixels\n";
        return 1;
      }
    } else if (option == QStringLiteral("--from")) {
      from = whole_value(word, 0);
      if (!from) {
        err << mode << "--from: \"" << text(word) << "\" is not a whole number of 0 or more\n";
        return 1;
      }
    } else if (option == QStringLiteral("--set")) {
      if (word != QStringLiteral("1") && word != QStringLiteral("2")) {
        err << mode << "--set: \"" << text(word) << "\" is not 1 or 2\n";
        return 1;
      }
      set = word.toInt();
    } else if (option == QStringLiteral("--out")) {
      out_path = word;
    } else {
      err << mode << "unknown option " << text(option) << '\n';
      return 1;
    }
  }
  // When both are missing, --at is the one named.
  if (!at || out_path.isEmpty()) {
    err << mode << (at ? "--out DATAFILE" : "--at X,Y") << " is needed\n";
    return 1;
  }
  std::string why;
  const auto info = read_video_facts(path, &why);
  if (!info) {
    err << mode << text(path) << ": " << why << '\n';
    return 1;
  }
  const std::int32_t last_frame = info->frames - 1;
  ExperimentParams p = current_parameters(path, last_frame);
  // The range as the program clamps it when it opens the video.
  p.frame_step = std::max(1.0, std::round(p.frame_step));
  const auto step = static_cast<std::int32_t>(p.frame_step);
  // The upper bound leaves room for one step before the end: last frame 99 and step 10 clamp a
  // minimum of 95 to 89.
  p.min_frame = std::clamp(p.min_frame, 0, std::max(0, last_frame - step));
  // A maximum below the minimum or past the video is taken as the whole video to its last frame.
  if (p.max_frame < p.min_frame || p.max_frame > last_frame) p.max_frame = last_frame;
  // Without --from, tracking starts at the first analysed frame.
  const std::int32_t first = from.value_or(p.min_frame);
  if (first < p.min_frame || first > p.max_frame) {
    err << mode << "--from: frame " << first << " is outside the analysed frames " << p.min_frame << ".."
        << p.max_frame << '\n';
    return 1;
  }
  // The size argument is 64 << 20 bytes, i.e. 64 MiB.
  auto decoder = FfmpegDecoder::open(text(path), FfmpegDecoder::Container::any, std::size_t(64) << 20);
  if (!decoder) {
    err << mode << text(path) << ": cannot be decoded\n";
    return 1;
  }
  const QSize size = decoder->display_size();
  // Checked against the displayed picture size, the same size frame_to_logical scales by; the
  // error echoes the --at word as typed.
  if (at->x < 0 || at->y < 0 || at->x >= size.width() || at->y >= size.height()) {
    err << mode << "--at: " << text(args[args.indexOf(QStringLiteral("--at")) + 1]) << " is outside the "
        << size.width() << "x" << size.height() << " picture\n";
    return 1;
  }

  // Sampled frames are min + i * step for i = 0..points: minimum 10, maximum 100 and step 3 give
  // 30, so 31 entries.
  const int points = (p.max_frame - p.min_frame) / step;
  DataFileRecord record;
  record.file_path = out_path;
  record.caption = QStringLiteral("Zelvan-Kinetics-") + QFileInfo(path).fileName();
  record.params = p;
  // Every entry starts unmarked in both sets, so frames after a stop, and the set not tracked,
  // stay unmarked in the file.
  record.points.assign(std::size_t(points) + 1, DataPoint{0, UNMARKED, UNMARKED, UNMARKED, UNMARKED});
  for (int i = 0; i <= points; ++i)
    record.points[std::size_t(i)].t = static_cast<float>(leading_number(format_number(static_cast<float>(i * step / double(p.fps)))));
  // Pixels go to logical units, are divided by the scale and have the origin subtracted, then are
  // written only into the chosen set's x and y.
  auto store = [&](int index, PixelPoint px) {
    const QPointF logical = frame_to_logical(px, size.width(), size.height());
    DataPoint& d = record.points[std::size_t(index)];
    const float x = static_cast<float>(logical.x() / p.video_scale_x - p.x_origin);
    const float y = static_cast<float>(logical.y() / p.video_scale_y - p.y_origin);
    (set == 1 ? d.x1 : d.x2) = x;
    (set == 1 ? d.y1 : d.y2) = y;
  };

  // The start is rounded to the nearest sampled frame: minimum 10, step 3 and --from 15 give index
  // round(5 / 3) = 2, so tracking starts at frame 16.
  int index = static_cast<int>(std::lround(double(first - p.min_frame) / step));
  decoder->seek(p.min_frame + index * step);
  const auto view_of = [](const QImage& g) {
    return GreyView{g.constBits(), g.width(), g.height(), static_cast<std::ptrdiff_t>(g.bytesPerLine())};
  };
  // Followed in the grey image where the object stands out most (its colour, where
  // its brightness is the background's).
  const GreyChannel channels[] = {GreyChannel::luma, GreyChannel::blue_difference, GreyChannel::red_difference};
  QImage greys[3];
  // The start frame is read in three grey channels so pick_channel can choose the one in which the
  // point stands out; that channel is used for every later frame.
  for (int c = 0; c < 3; ++c) decoder->current_grey(greys[c], channels[c]);
  const GreyChannel channel =
      channels[pick_channel({view_of(greys[0]), view_of(greys[1]), view_of(greys[2])}, *at)];
  QImage grey;
  // The chosen channel is taken again at full size for the tracker's first look.
  decoder->current_grey(grey, channel);
  auto view = [&] { return view_of(grey); };
  Tracker tracker;
  // The first mark is the given point itself, not a search result, so it always counts as marked.
  tracker.start(view(), *at);
  store(index, *at);
  int marked = 1;
  std::string stopped;
  // Each later sampled frame is sought, decoded only as far as the tracker will read, and
  // searched; the first frame not found ends the run and keeps the message saying why.
  for (++index; index <= points; ++index) {
    const int frame = p.min_frame + index * step;
    decoder->seek(frame);
    const PixelRect reach = tracker.next_reach();  // only what the search reads is made
    decoder->current_grey(grey, channel, QRect(reach.x, reach.y, reach.width, reach.height));
    const TrackResult r = tracker.next(view());
    if (r.status != TrackStatus::found) {
      stopped = track_stop_message(r.status, frame);
      break;
    }
    store(index, r.at);
    ++marked;
  }

  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any earlier data file as it was; the file is written even when tracking stopped early.
  QSaveFile file(out_path);
  if (!file.open(QIODevice::WriteOnly) || file.write(format_data_file(record)) < 0 || !file.commit()) {
    err << mode << text(out_path) << ": " << text(platform_error_text(classify_file_error(out_path, true))) << '\n';
    return 1;
  }
  // "points" is the whole sampled range, "marked" counts the start plus every frame found before
  // any stop.
  out << "points: " << points + 1 << '\n' << "marked: " << marked << '\n';
  if (!stopped.empty()) out << "stopped: " << stopped << '\n';
  return 0;
}


// ---- --analyze -----------------------------------------------------------------

const QString analyze_mode = QStringLiteral("--analyze");
const QString help_mode = QStringLiteral("--help");

// Every plot name in plot_names order, joined with commas, for help and error texts.
std::string plot_name_list() {
  std::string names;
  for (const PlotName& p : plot_names()) names += (names.empty() ? "" : ",") + std::string(p.name);
  return names;
}

// Only the lowercase words x, y and both are accepted.
std::optional<Direction> direction_word(const QString& word) {
  if (word == QLatin1String("x")) return Direction::X;
  if (word == QLatin1String("y")) return Direction::Y;
  if (word == QLatin1String("both")) return Direction::XY;
  return std::nullopt;
}

// The data file read whole; why not, in a few words, when it cannot be used.
std::optional<DataFileRecord> read_marked_data(const QString& path, std::string* why) {
  const QFileInfo fi(path);
  if (*why = unusable_file(fi, "data"); !why->empty()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *why = "cannot be read (no permission)";
    return std::nullopt;
  }
  DataParseLimits limits;
  // No video to hold the range against: any range that makes points is taken, up to
  // a bound that keeps a damaged count from asking for endless memory.
  limits.last_frame = std::numeric_limits<std::int32_t>::max();
  // The maximum point count passed to the parser with the limits above.
  limits.max_points = 1000000;
  DataParseResult r = parse_data_file(file.readAll(), limits);
  switch (r.status) {
    case DataReadStatus::Ok:
      // A file that parses cleanly is still refused with fewer than two points.
      if (r.record.points.size() < 2) {
        *why = "holds fewer than two data points";
        return std::nullopt;
      }
      return std::move(r.record);
    // The reason depends on whether the parameters were read: a file that ends among the points
    // reports how many complete points it holds.
    case DataReadStatus::Truncated:
      *why = r.parameters_read ? "ends after " + std::to_string(r.record.points.size()) +
                                     " complete data points, before the frame range's last point"
                               : "is not a data file (it ends before its parameters)";
      return std::nullopt;
    case DataReadStatus::Refused:
      *why = "its frame range (minimum, maximum, step) makes no run of points";
      return std::nullopt;
    // Breaks out of the switch to the general "damaged" reason below, which also covers any status
    // not listed.
    case DataReadStatus::Damaged:
      break;
  }
  *why = "is not a data file, or is damaged (an item that should be a number is not)";
  return std::nullopt;
}

int run_analyze(const QStringList& args, std::ostream& out, std::ostream& err) {
  const char* const mode = "zvk --analyze: ";
  if (args.size() < 2 || args[1].startsWith(QStringLiteral("--"))) {
    err << mode << "name one data file first (zvk --analyze DATAFILE --option N ...)\n";
    return 1;
  }
  const QString& path = args[1];
  std::optional<int> option;
  std::optional<QStringList> plot_words;
  std::optional<QString> directions;
  bool y_vertical = false, relative_given = false, data2_relative = false;
  // Starts from the shared program state's gravity; --gravity replaces it for this run only.
  float gravity = state.gravity;
  QString csv_path;
  // --y-vertical takes no value, so the loop steps one word at a time and a value-taking option
  // consumes the next word through ++i.
  for (qsizetype i = 2; i < args.size(); ++i) {
    const QString& name = args[i];
    if (name == QLatin1String("--y-vertical")) {
      y_vertical = true;
      continue;
    }
    // A name is checked against the known list before its value is looked for, so an unknown last
    // word reports itself as unknown.
    const bool known = name == QLatin1String("--option") || name == QLatin1String("--plots") ||
                       name == QLatin1String("--directions") || name == QLatin1String("--relative") ||
                       name == QLatin1String("--csv") || name == QLatin1String("--gravity");
    if (!known) {
      err << mode << "unknown option " << text(name) << '\n';
      return 1;
    }
    if (i + 1 >= args.size()) {
      err << mode << text(name) << " needs a value\n";
      return 1;
    }
    const QString& word = args[++i];
    if (name == QLatin1String("--option")) {
      option = whole_value(word, 1);
      // whole_value already rules out numbers below 1; this adds the upper end of 1..10.
      if (!option || *option > 10) {
        err << mode << "--option: \"" << text(word) << "\" is not an analysis option 1..10\n";
        return 1;
      }
    } else if (name == QLatin1String("--plots")) {
      // Empty parts are dropped, so ",," leaves no names and is refused as naming no plot.
      plot_words = word.split(QLatin1Char(','), Qt::SkipEmptyParts);
      if (plot_words->isEmpty()) {
        err << mode << "--plots: name at least one plot (" << plot_name_list() << ")\n";
        return 1;
      }
    } else if (name == QLatin1String("--directions")) {
      directions = word;
    } else if (name == QLatin1String("--gravity")) {
      std::string problem;
      const auto g = float_value(word, false, &problem);
      if (!g) {
        err << mode << "--gravity: \"" << text(word) << "\" " << problem << '\n';
        return 1;
      }
      gravity = *g;
    } else if (name == QLatin1String("--relative")) {
      relative_given = true;
      if (word != QLatin1String("1-2") && word != QLatin1String("2-1")) {
        err << mode << "--relative: \"" << text(word) << "\" is not 1-2 (Data1 relative to Data2) or 2-1\n";
        return 1;
      }
      data2_relative = word == QLatin1String("2-1");
    } else {
      // The remaining known name, --csv, lands here since every other one is matched above.
      csv_path = word;
      if (csv_path.isEmpty()) {
        err << mode << "--csv needs a file name\n";
        return 1;
      }
    }
  }
  if (!option) {
    err << mode << "--option N (1..10) is needed\n";
    return 1;
  }

  AnalysisChoices choices;
  choices.option = *option;
  if (directions) {
    // Options that fix their own directions refuse the option outright.
    if (!option_has_directions(*option)) {
      err << mode << "--directions: OPTION " << *option << " sets its own directions\n";
      return 1;
    }
    const QStringList parts = directions->split(QLatin1Char(','));
    const auto d1 = direction_word(parts[0]);
    // One word applies to both objects; e.g. "x,y" sets object 1 to X and object 2 to Y, and
    // "both" sets XY for both.
    const auto d2 = parts.size() == 2 ? direction_word(parts[1]) : d1;
    // split always yields at least one part, so parts[0] exists; a second part is allowed only for
    // options with a second object.
    if (parts.size() > 2 || !d1 || !d2 || (parts.size() == 2 && !option_has_second_object(*option))) {
      err << mode << "--directions: \"" << text(*directions) << "\" is not x, y or both"
          << (option_has_second_object(*option) ? " (or two of them, object 1,object 2)" : "") << '\n';
      return 1;
    }
    choices.direction1 = *d1;
    // OPTION 9 keeps its second row of buttons for which motion is calculated.
    if (*option != 9) choices.direction2 = *d2;
  }
  // The flag is checked separately from the value's spelling, so even a valid --relative is
  // refused for any option but 9.
  if (relative_given && *option != 9) {
    err << mode << "--relative is for OPTION 9 only\n";
    return 1;
  }
  choices.data2_relative_to_data1 = data2_relative;
  // Runs after the directions given on the command line are stored in `choices`, so it sees them.
  apply_option_directions(choices);
  if (y_vertical) {
    // "Y is:" shows only when a direction with y is chosen on the direction page.
    const bool second_y = option_has_second_object(*option) && *option != 9 && choices.direction2 != Direction::X;
    if (!option_has_directions(*option) || (choices.direction1 == Direction::X && !second_y)) {
      err << mode << "--y-vertical needs a direction with y (--directions y or both)\n";
      return 1;
    }
    choices.y_vertical = true;
  }

  std::string why;
  const auto record = read_marked_data(path, &why);
  if (!record) {
    err << mode << text(path) << ": " << why << '\n';
    return 1;
  }
  // The data file's record is turned into the run of points and parameters the analysis works on.
  const MarkedRun run = marked_run(*record);
  const ExperimentParams& p = run.params;

  // Which plot boxes show depends on the option and on the file's masses and inertias, so a plot
  // can be refused for one file and accepted for another.
  const PlotChoices offered = offered_plots(*option, p.mass1, p.mass2, p.inertia1, p.inertia2);
  std::string offered_names;
  for (const PlotName& n : plot_names())
    if (offered.*n.box) offered_names += (offered_names.empty() ? "" : ",") + std::string(n.name);
  if (plot_words) {
    for (const QString& word : *plot_words) {
      const PlotName* found = nullptr;
      for (const PlotName& n : plot_names())
        if (word == QLatin1String(n.name)) found = &n;
      if (!found) {
        err << mode << "--plots: unknown plot \"" << text(word) << "\" (plots: " << plot_name_list() << ")\n";
        return 1;
      }
      if (!(offered.*found->box)) {
        err << mode << "--plots: " << found->name << " is not offered for OPTION " << *option
            << " with this file's masses and inertias (offered: " << offered_names << ")\n";
        return 1;
      }
      choices.plots.*found->box = true;
    }
  } else {
    // Without --plots every box the option offers is checked.
    choices.plots = offered;
  }

  // The check the wizard makes before it analyses: every point the option needs is
  // marked, and a rotation about a fixed axis has its origin placed.
  CompletenessInput check;
  check.option = *option;
  check.point_count = run.point_count;
  check.frame_step = p.frame_step;
  // The rate is recovered from the first two times when they increase: step 2 with times 0 and
  // 0.0667 gives about 29.98; otherwise the file's fps is used.
  check.fps = run.t_values.size() > 1 && run.t_values[1] > run.t_values[0]
                  ? static_cast<float>(p.frame_step / (run.t_values[1] - run.t_values[0]))
                  : p.fps;
  check.min_frame = p.min_frame;
  check.x_origin = p.x_origin;
  check.x1_values = run.x1_values;
  check.y1_values = run.y1_values;
  check.x2_values = run.x2_values;
  check.y2_values = run.y2_values;
  // The first missing point stops the run with the wizard's message, before any analysis.
  if (const MissingPoint miss = check_missing_points(check); miss.found) {
    err << mode << text(path) << ": " << text(miss.message) << '\n';
    return 1;
  }

  AnalysisSeries series;
  const AnalysisRun result = run_analysis(analysis_input(run, choices, gravity), series,
                                          record->caption);
  // With --csv the table goes atomically to that file and nothing to standard output; otherwise
  // tab-separated text is written to `out`.
  if (!csv_path.isEmpty()) {
    if (const WriteResult w = write_file_atomic(csv_path, data_table_csv(result.table)); !w) {
      err << mode << text(csv_path) << ": " << text(platform_error_text(w.error)) << '\n';
      return 1;
    }
  } else {
    const QByteArray tsv = data_table_tsv(result.table);
    out.write(tsv.constData(), tsv.size());
  }
  // Notes that do not stop the table (the graph screens show them as messages).
  if (!result.report.spring_message.isEmpty()) err << mode << "note: " << text(result.report.spring_message) << '\n';
  if (!result.report.left_out.empty())
    err << mode << "note: " << result.report.left_out.size()
        << " velocity or acceleration point(s) left out: two of the times around them are equal\n";
  return 0;
}

void print_help(std::ostream& out) {
  out << "zvk [VIDEO]                    start the program (opening VIDEO)\n"
         "zvk --info VIDEO               what a video says about its frames and saved parameters\n"
         "zvk --set-params VIDEO [--fps F] [--scale PX_PER_M] [--mass1 M] [--mass2 M] [--inertia1 I]\n"
         "     [--inertia2 I] [--min-frame N] [--max-frame N] [--step N]\n"
         "                               save parameters into the video as the Save dialog does\n"
         "zvk --track VIDEO --at X,Y [--from FRAME] [--set 1|2] --out DATAFILE\n"
         "                               follow an object and write the data file of its marks\n"
         "zvk --analyze DATAFILE --option N [--plots P,P,...] [--directions D|D1,D2] [--y-vertical]\n"
         "     [--relative 1-2|2-1] [--gravity G] [--csv OUT]\n"
         "                               the data table of an analysis of DATAFILE, as the Data Table\n"
         "                               window shows it, at full precision: CSV into OUT, else\n"
         "                               tab-separated text on standard output\n"
         "  --option N      the analysis option 1..10 of the Data Analysis wizard\n"
         "  --plots         the plot boxes to check, by name: "
      << plot_name_list()
      << "\n"
         "                  (default: every box the option offers for the file's masses and inertias)\n"
         "  --directions    x, y or both (\"X direction.\", \"Y direction.\", \"X and Y directions.\");\n"
         "                  OPTION 2, 3 and 4 take object 1,object 2 (\"x,y\"); not for OPTION 5, 7, 8, 10\n"
         "  --y-vertical    \"Y is: vertical.\" (with a direction that has y)\n"
         "  --relative      OPTION 9: 1-2 \"Data1 relative to Data2.\" (default), 2-1 \"Data2 relative to Data1.\"\n"
         "  --gravity G     the local g in m/s/s for potential energies (default 9.8, as the program starts)\n";
}
}  // namespace

// Only the first argument decides; the remaining arguments are checked by each mode.
bool is_batch_command(const QStringList& args) {
  return !args.isEmpty() && (args[0] == info_mode || args[0] == set_mode || args[0] == track_mode ||
                             args[0] == analyze_mode || args[0] == help_mode);
}

// Dispatches on the first argument; a first argument that names no mode gets a list of the modes
// and exit code 1.
int run_batch(const QStringList& args, std::ostream& out, std::ostream& err) {
  if (!is_batch_command(args)) {
    err << "zvk: the command-line modes are --info, --set-params, --track, --analyze and --help\n";
    return 1;
  }
  if (args[0] == help_mode) {
    print_help(out);
    return 0;
  }
  if (args[0] == analyze_mode) return run_analyze(args, out, err);
  if (args[0] == track_mode) return run_track(args, out, err);
  // The two remaining modes: --info or, failing that, --set-params.
  return args[0] == info_mode ? run_info(args, out, err) : run_set_params(args, out, err);
}

}  // namespace zvk
