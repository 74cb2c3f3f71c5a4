/*
 * Runs the --track mode. It reads --at, --from, --set and --out, checks the output path and reads
 * the video's facts and saved parameters. It clamps the analysed range the way the program does
 * when it opens the video, then opens a decoder and checks that the point lies inside the picture.
 * Next it builds a data record of one unmarked point per step, each with its time. A Tracker
 * started at the point follows the object frame by frame and stores each position in data set 1 or
 * 2. The record is written whether or not tracking reached the end, and the mode returns 3 when it
 * stopped early.
 */
#include "shell/batch.h"

#include "files/data_file.h"
#include "marking/axes.h"
#include "marking/tracker.h"
#include "platform/app_paths.h"
#include "platform/errors.h"
#include "platform/ffmpeg_decoder.h"
#include "shell/batch_common.h"
#include "video/frame_timing.h"

#include <algorithm>
#include <cmath>

namespace zvk {

using namespace batch;

namespace {

// Accepts exactly two comma-separated numbers, each trimmed of blanks: "12.5, 40" gives {12.5,
// 40}. "3", "3,4,5", a word that is not a number, and an infinite or NaN value all give nullopt.
std::optional<PixelPoint> parse_point(const QString& word) {
  const QStringList parts = word.split(QLatin1Char(','));
  if (parts.size() != 2) return std::nullopt;
  bool ok_x = false, ok_y = false;
  const double x = parts[0].trimmed().toDouble(&ok_x), y = parts[1].trimmed().toDouble(&ok_y);
  if (!ok_x || !ok_y || !std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return PixelPoint{x, y};
}

}  // namespace

int run_track(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const char* const mode = "zvk --track: ";
  if (line.files.size() != 1) {
    err << mode << "name one video file first (zvk --track VIDEO --at X,Y [--from FRAME] [--set 1|2] --out DATAFILE)\n";
    return 1;
  }
  const QString& path = line.files[0];
  std::optional<PixelPoint> at;
  std::optional<std::int32_t> from;
  int set = 1;
  QString out_path;
  // Only options of --track reach here, each at most once, because the parser refuses misplaced
  // and repeated options before any mode runs.
  for (const auto& [option, word] : line.options) {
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
      // Only the exact words "1" and "2" pass, so " 1" or "01" are refused before toInt reads
      // them.
      if (word != QStringLiteral("1") && word != QStringLiteral("2")) {
        err << mode << "--set: \"" << text(word) << "\" is not 1 or 2\n";
        return 1;
      }
      set = word.toInt();
    } else if (option == QStringLiteral("--out")) {
      out_path = word;
    }
  }
  if (!at || out_path.isEmpty()) {
    // When both are missing, --at is the one reported.
    err << mode << (at ? "--out DATAFILE" : "--at X,Y") << " is needed\n";
    return 1;
  }
  // A non-empty answer is the reason the --out path is refused; the video path is passed so it can
  // be compared against it.
  if (const std::string refused = output_refused(out_path, {path}); !refused.empty()) {
    err << mode << "--out: " << text(out_path) << " " << refused << '\n';
    return 1;
  }
  std::string why;
  const auto info = read_video_facts(path, &why);
  if (!info) {
    err << mode << text(path) << ": " << why << '\n';
    return 1;
  }
  // With 100 frames, the last frame is 99.
  const std::int32_t last_frame = info->frames - 1;
  ExperimentParams p = current_parameters(path, last_frame, info->fps);
  // The range as the program clamps it when it opens the video.
  p.frame_step = std::max(1.0, std::round(p.frame_step));
  // A saved step of 2.4 becomes 2, and 0.3 becomes 1, so the divisions below never divide by zero.
  const auto step = static_cast<std::int32_t>(p.frame_step);
  // This keeps room for at least one step after min_frame. With last_frame 99 and step 5, a saved
  // min_frame of 98 becomes 94.
  p.min_frame = std::clamp(p.min_frame, 0, std::max(0, last_frame - step));
  if (p.max_frame < p.min_frame || p.max_frame > last_frame) p.max_frame = last_frame;
  // --from defaults to the first analysed frame and must fall within min_frame..max_frame.
  const std::int32_t first = from.value_or(p.min_frame);
  if (first < p.min_frame || first > p.max_frame) {
    err << mode << "--from: frame " << first << " is outside the analysed frames " << p.min_frame << ".."
        << p.max_frame << '\n';
    return 1;
  }
  auto decoder = FfmpegDecoder::open(text(path), FfmpegDecoder::Container::any, std::size_t(64) << 20);
  if (!decoder) {
    err << mode << text(path) << ": cannot be decoded\n";
    return 1;
  }
  const QSize size = decoder->display_size();
  // Bounds are half-open: x equal to the picture's width is already outside.
  if (at->x < 0 || at->y < 0 || at->x >= size.width() || at->y >= size.height()) {
    err << mode << "--at: " << text(line.value(QStringLiteral("--at"))) << " is outside the "
        << size.width() << "x" << size.height() << " picture\n";
    return 1;
  }

  // This counts whole steps, so the last point can fall short of max_frame. With min 10, max 57
  // and step 5, points is 9, giving 10 points at frames 10..55.
  const int points = (p.max_frame - p.min_frame) / step;
  DataFileRecord record;
  record.file_path = out_path;
  record.caption = QStringLiteral("Zelvan-Kinetics-") + QFileInfo(path).fileName();
  record.params = p;
  // Every point starts unmarked. Points after a tracking stop, and points before --from, stay
  // unmarked in the written file.
  record.points.assign(std::size_t(points) + 1, DataPoint{0, UNMARKED, UNMARKED, UNMARKED, UNMARKED});
  for (int i = 0; i <= points; ++i)
    record.points[std::size_t(i)].t = static_cast<float>(frame_time_of(p.min_frame + i * step, p.min_frame, p.fps, nullptr));
  // Converts a video pixel to the program's logical coordinates, then to data units by dividing by
  // the scale and subtracting the origin. It writes only the x and y of the chosen set.
  auto store = [&](int index, PixelPoint px) {
    const QPointF logical = frame_to_logical(QPointF(px.x, px.y), size.width(), size.height());
    DataPoint& d = record.points[std::size_t(index)];
    const float x = static_cast<float>(logical.x() / p.video_scale_x - p.x_origin);
    const float y = static_cast<float>(logical.y() / p.video_scale_y - p.y_origin);
    (set == 1 ? d.x1 : d.x2) = x;
    (set == 1 ? d.y1 : d.y2) = y;
  };

  // --from is rounded to the nearest point. With min 10 and step 5, frame 12 gives index 0 (lround
  // 0.4), and frame 13 gives index 1, so tracking starts at frame 15, not at 13.
  int index = static_cast<int>(std::lround(double(first - p.min_frame) / step));
  decoder->seek(p.min_frame + index * step);
  const auto view_of = [](const QImage& g) {
    return GreyView{g.constBits(), g.width(), g.height(), static_cast<std::ptrdiff_t>(g.bytesPerLine())};
  };
  // Followed in the grey image where the object stands out most (its colour, where
  // its brightness is the background's).
  const GreyChannel channels[] = {GreyChannel::luma, GreyChannel::blue_difference, GreyChannel::red_difference};
  QImage greys[3];
  // All three grey renderings of the starting frame are made so that pick_channel can return the
  // index (0..2) of the one in which the clicked point stands out.
  for (int c = 0; c < 3; ++c) decoder->current_grey(greys[c], channels[c]);
  const GreyChannel channel =
      channels[pick_channel({view_of(greys[0]), view_of(greys[1]), view_of(greys[2])}, *at)];
  QImage grey;
  // The chosen channel is read again whole into `grey`. Later frames reuse this image, refilled
  // only inside the tracker's reach.
  decoder->current_grey(grey, channel);
  // The view is rebuilt on each call because current_grey may change the image's bits or layout.
  auto view = [&] { return view_of(grey); };
  Tracker tracker;
  tracker.start(view(), *at);
  store(index, tracker.path()[0]);  // the centre of the object clicked
  int marked = 1;
  std::string stopped;
  // Each pass seeks the next point's frame. The first status other than found ends the loop and
  // keeps its message, so `marked` counts the stored points from --from on.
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

  // The record is written even after a stop, so the marks made so far are kept.
  if (const WriteResult written = write_file_atomic(out_path, format_data_file(record)); !written) {
    err << mode << text(out_path) << ": " << text(platform_error_text(written.error)) << " (nothing was written)\n";
    return 1;
  }
  // points + 1 is the number of rows in the record, marked or not.
  out << "points: " << points + 1 << '\n' << "marked: " << marked << '\n';
  if (stopped.empty()) return 0;
  err << mode << stopped << '\n';
  // Exit 3 means the file was written but tracking stopped early.
  return 3;
}

}  // namespace zvk
