// The video's own timing: its frame rate against the program's default, how evenly
// its frames are spaced over the analysed range, the time of a frame from either, and
// the pace of playing. Plain inputs and results, no state.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace zvk {

// How long the frames of a range last (seconds); each frame lasts until the next one
// starts, so a range first..last gives the last - first intervals between its frames.
// count 0 when fewer than two frames of the range have times.
struct FrameDurations {
  double min = 0, max = 0, mean = 0;
  int count = 0;
};
FrameDurations frame_durations(const std::vector<double>& times, std::int64_t first, std::int64_t last);

// The durations vary by more than 2 % of their mean (false without any).
bool timing_uneven(const FrameDurations& d);

// The file's rate differs from the default by more than 1 % of the default (false
// when the file gives no rate).
bool rate_differs(double file_fps, double default_fps);

// "This video was recorded at 15.15 frames per second, but the program's default is
// 30. Use 15.15 frames per second for this video?", numbers through format_number.
QString rate_question(double file_fps, double default_fps);

// The note on uneven frames with their shortest and longest duration (milliseconds),
// ending in the offer "Use each frame's own time?".
QString uneven_timing_message(const FrameDurations& d);

// Seconds of `frame` from `min_frame`: with `own_times` (non-null) and both frames in
// it, the difference of their presentation times; otherwise (frame - min_frame) / fps.
double frame_time_of(std::int64_t frame, std::int64_t min_frame, double fps, const std::vector<double>* own_times);

// Seconds between played frames: the time per frame of `fps`, one more frame time for
// every 10000 of the speed setting (0 plays at the video's own pace, 5000 at two
// thirds of it, 10000 at half). A rate that is not positive plays at 30.
double play_frame_interval(double fps, double speed_delay);

}  // namespace zvk
