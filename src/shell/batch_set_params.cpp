/*
 * Saves experiment parameters into a video file's own chunk. The options are parsed and checked
 * first, and then the video is read for its frame count, rate and display size. The given values
 * are laid over what the program would take for the video now, and the frame range is checked when
 * one was given. The whole record is then written back. Finally the parameters are read back from
 * the file and printed.
 */
#include "shell/batch.h"

#include "core/value_ranges.h"
#include "files/avi_chunk.h"
#include "platform/errors.h"
#include "shell/batch_common.h"

#include <cmath>
#include <map>

namespace zvk {

using namespace batch;

namespace {

// One value for each option this mode reads.
enum class Field { Fps, Scale, Origin, Mass1, Mass2, Inertia1, Inertia2, MinFrame, MaxFrame, Step };

// Built once, on first use. It maps each option name to the field that option sets.
const std::map<QString, Field>& option_fields() {
  static const std::map<QString, Field> fields{
      {QStringLiteral("--fps"), Field::Fps},           {QStringLiteral("--scale"), Field::Scale},
      {QStringLiteral("--origin"), Field::Origin},     {QStringLiteral("--mass1"), Field::Mass1},
      {QStringLiteral("--mass2"), Field::Mass2},       {QStringLiteral("--inertia1"), Field::Inertia1},
      {QStringLiteral("--inertia2"), Field::Inertia2}, {QStringLiteral("--min-frame"), Field::MinFrame},
      {QStringLiteral("--max-frame"), Field::MaxFrame}, {QStringLiteral("--step"), Field::Step},
  };
  return fields;
}


// The options after parsing: floats already checked against their ranges, the scale still in video
// pixels per metre, frame numbers, and whether --origin was given.
struct NamedValues {
  std::map<Field, float> numbers;
  std::optional<double> scale_px_per_m;
  std::map<Field, std::int32_t> frames;
  bool origin = false;
};

std::optional<NamedValues> parse_options(const CommandLine& line, std::string* why) {
  NamedValues named;
  for (const auto& [option, word] : line.options) {
    const auto it = option_fields().find(option);
    if (it == option_fields().end()) continue;  // the parser takes only this mode's options
    // Every message starts with the option and its word as typed, for example --fps: "abc".
    const std::string quoted = text(option) + ": \"" + text(word) + "\" ";
    switch (const Field f = it->second) {
      // Only noted here. The mode refuses it later, before the video is opened.
      case Field::Origin:
        named.origin = true;
        break;
      case Field::Scale: {
        // In video pixels per metre: its range depends on the video's size, checked
        // once the video is read.
        bool ok = false;
        const double v = word.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v) || v <= 0) {
          *why = quoted + "is not a number above 0";
          return std::nullopt;
        }
        named.scale_px_per_m = v;
        break;
      }
      case Field::Fps:
      case Field::Mass1:
      case Field::Mass2:
      case Field::Inertia1:
      case Field::Inertia2: {
        // Inertia1 and Inertia2 share one range.
        const ValueRange& range = f == Field::Fps     ? fps_range
                                  : f == Field::Mass1 ? mass1_range
                                  : f == Field::Mass2 ? mass2_range
                                                      : inertia_range;
        std::string problem;
        if (const auto v = range_value(word, range, &problem)) {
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
        // A step must be at least 1 frame, while the minimum and maximum frame may be 0.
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

// Returns the first problem found, or empty when the range fits. For example, with last frame 99,
// min 0 and step 100, 0 + 100 > 99 leaves no step. The step is widened to 64 bits before the sum.
std::string range_problem(const ExperimentParams& p, std::int32_t last_frame) {
  const auto step = static_cast<std::int64_t>(p.frame_step);
  if (p.max_frame > last_frame)
    return "maximum frame " + std::to_string(p.max_frame) + " is past the video's last frame " +
           std::to_string(last_frame);
  if (p.min_frame > p.max_frame)
    return "minimum frame " + std::to_string(p.min_frame) + " is above maximum frame " + std::to_string(p.max_frame);
  if (p.min_frame + step > last_frame)
    return "minimum frame " + std::to_string(p.min_frame) + " leaves no step of " + std::to_string(step) +
           " frames before the video's last frame " + std::to_string(last_frame);
  return {};
}

// Empty for both statuses that mean success. A value outside the cases falls through to a general
// message.
std::string write_problem(AviWriteStatus status, FileError error) {
  switch (status) {
    case AviWriteStatus::Appended:
    case AviWriteStatus::Replaced:
      return {};
    case AviWriteStatus::CannotOpen:
      return "cannot be opened for writing; make sure it is not write protected";
    case AviWriteStatus::UnknownContainer:
      return "the parameters can be saved only in AVI, MPEG, MP4 and MOV files, and this is none of these";
    case AviWriteStatus::WriteFailed:
      return text(platform_error_text(error)) + " (the video is as it was)";
  }
  return "could not be written";
}

}  // namespace

int run_set_params(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const char* const mode = "zvk --set-params: ";
  if (line.files.size() != 1) {
    err << mode << "name one video file first (zvk --set-params VIDEO [--fps F] ...)\n";
    return 1;
  }
  const QString& path = line.files[0];
  std::string why;
  const auto named = parse_options(line, &why);
  if (!named) {
    err << mode << why << '\n';
    return 1;
  }
  // Refused before the video is opened, so the file is never touched.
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
  const std::int32_t last_frame = info->frames - 1;

  // The base is the file's chunk, else its older parameter file, else the defaults. Options that
  // are not given keep the values the program would use now.
  ExperimentParams p = current_parameters(path, last_frame, info->fps);
  for (const auto& [field, v] : named->numbers) {
    switch (field) {
      case Field::Fps: p.fps = v; break;
      case Field::Mass1: p.mass1 = v; break;
      case Field::Mass2: p.mass2 = v; break;
      case Field::Inertia1: p.inertia1 = v; break;
      case Field::Inertia2: p.inertia2 = v; break;
      default: break;
    }
  }
  // For example, a 1920 x 1080 video shown whole in the 400 x 300 window is limited by its width:
  // k = 400 / 1920 ≈ 0.2083. So 1000 pixels per metre is kept as about 208.3 units per metre.
  if (const auto px = named->scale_px_per_m) {
    // Given in video pixels per metre, kept in the window's units per metre.
    const double k = units_per_video_pixel(*info);
    const double units = *px * k;
    // The bounds in the message are the range's limits divided by k, which gives them in this
    // video's pixels per metre.
    if (!scale_range.contains(units)) {
      err << mode << "--scale: \"" << text(line.value(QStringLiteral("--scale"))) << "\" is not a number from "
          << text(QString::number(scale_range.least / k, 'g', 7)) << " to " << text(QString::number(scale_range.most / k, 'g', 7))
          << " pixels per metre (for this video's size)\n";
      return 1;
    }
    // Both axes get the same scale.
    p.video_scale_x = p.video_scale_y = static_cast<float>(units);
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

  // It starts as Other and is used only when the write fails.
  FileError error = FileError::Other;
  const AviWriteStatus status = write_avi_record(path, make_avi_record(p), &error);
  const std::string problem = write_problem(status, error);
  if (!problem.empty()) {
    err << mode << text(path) << ": " << problem << '\n';
    return 1;
  }
  // Read back from the file rather than taken from p, so the lines show what the file now holds.
  if (const auto saved = saved_parameters(path)) print_saved(*saved, *info, out);
  return 0;
}

}  // namespace zvk
