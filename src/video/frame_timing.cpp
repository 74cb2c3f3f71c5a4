/*
 * Derives the timing figures the video code asks about: the spread of the intervals between frame
 * times, whether that spread or the file's rate calls for a question, the texts of those
 * questions, a frame's time from either the rate or the frames' own times, and the wait between
 * played frames. Each function depends only on its arguments.
 */
#include "video/frame_timing.h"

#include "core/number_format.h"
#include "platform/prompt.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zvk {

// Clamps first to 0 and last to the final index, so an empty vector makes last -1 and returns the
// zero result. Example: times 0, 0.033, 0.067, 0.1 over 0..3 give intervals 0.033, 0.034 and
// 0.033, so min is 0.033, max is 0.034 and count is 3.
FrameDurations frame_durations(const std::vector<double>& times, std::int64_t first, std::int64_t last) {
  FrameDurations d;
  first = std::max<std::int64_t>(first, 0);
  last = std::min<std::int64_t>(last, static_cast<std::int64_t>(times.size()) - 1);
  if (last <= first) return d;
  // Starting at plus and minus infinity lets the first interval set both limits.
  d.min = std::numeric_limits<double>::infinity();
  d.max = -d.min;
  for (std::int64_t f = first; f < last; ++f) {
    const double dt = times[static_cast<std::size_t>(f + 1)] - times[static_cast<std::size_t>(f)];
    d.min = std::min(d.min, dt);
    d.max = std::max(d.max, dt);
  }
  d.count = static_cast<int>(last - first);
  // The end-to-end difference equals the sum of the intervals, so this is their average: 0.1 / 3
  // in the example.
  d.mean = (times[static_cast<std::size_t>(last)] - times[static_cast<std::size_t>(first)]) / d.count;
  return d;
}

bool timing_uneven(const FrameDurations& d) {
  return d.count > 0 && d.mean > 0 && d.max - d.min > 0.02 * d.mean;
}

bool rate_differs(double file_fps, double default_fps) {
  // NaN also fails the > test. Example: 29.97 against 30 differs by 0.03, which is under 0.3, so
  // no question is asked.
  if (!(file_fps > 0) || !std::isfinite(file_fps)) return false;
  return std::abs(file_fps - default_fps) > 0.01 * std::abs(default_fps);
}

QString rate_question(double file_fps, double default_fps) {
  const QString rate = format_number(file_fps);
  return QStringLiteral("This video was recorded at ") + rate +
         QStringLiteral(" frames per second, but the program's default is ") + format_number(default_fps) +
         QStringLiteral(". Use ") + rate + QStringLiteral(" frames per second for this video?");
}

QString uneven_timing_message(const FrameDurations& d) {
  return message_lines({QStringLiteral("The frames of this video are not evenly timed: in the frames analysed, a frame "
                                       "lasts from ") +
                            format_number(d.min * 1000) + QStringLiteral(" to ") + format_number(d.max * 1000) +
                            QStringLiteral(" milliseconds.  Times computed from the frames per second will be off."),
                        QString(), QStringLiteral("Use each frame's own time?")});
}

double frame_time_of(std::int64_t frame, std::int64_t min_frame, double fps, const std::vector<double>* own_times) {
  if (own_times) {
    const auto n = static_cast<std::int64_t>(own_times->size());
    if (frame >= 0 && frame < n && min_frame >= 0 && min_frame < n)
      return (*own_times)[static_cast<std::size_t>(frame)] - (*own_times)[static_cast<std::size_t>(min_frame)];
  }
  return (static_cast<double>(frame) - static_cast<double>(min_frame)) / fps;
}

double play_frame_interval(double fps, double speed_delay) {
  const double rate = fps > 0 && std::isfinite(fps) ? fps : 30.0;
  const double delay = speed_delay > 0 && std::isfinite(speed_delay) ? speed_delay : 0.0;
  return (1.0 + delay / 10000.0) / rate;
}

}  // namespace zvk
