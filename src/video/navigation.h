// Frame navigation and playback: frames, data points and times kept consistent,
// the analysed range kept inside the video, steps, the play loop, the range and
// step input boxes, and the frames-per-second changes.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zvk {

// Seconds of `frame` from min_frame: at the experiment's rate, or, with
// use_frame_times, the difference of the two frames' presentation times.
double frame_time(std::int32_t frame);

// Readouts: Time = format_number((current_frame - min_frame) / fps) after reading
// the position; Frame = current_frame.
void update_readouts();
// update_readouts and also data_index, current_time and t_values[data_index] (the
// exact time of the frame; the readout shows it rounded). An index outside the arrays shows a message, stores nothing.
void update_data_index();
void set_readout_frame(std::int32_t frame);

// The pure clamp of the analysed range: applied in order, never leaving min or max
// below 0.
struct FrameRange {
  std::int64_t min_frame, max_frame;
};
FrameRange clamp_range(FrameRange r, std::int64_t last_frame, double frame_step, int max_points);

// clamp_range over the state, then the Min Frame and Max Frame readouts.
void clamp_frame_range();
void clamp_and_seek();

void step_forward();
void step_back();
void step_forward_one();
void step_back_one();

// Plays frame by frame until the end of the range or until stop_requested; the
// direction is play_direction(), which may change between frames. Frames are shown
// at play_frame_interval(fps, video_speed_delay) apart, counted from the first: a
// frame that decodes late is shown late, never skipped. Events run while it waits.
void play_loop();
// min_frame..max_frame at the same pace, without readouts or stop checks.
void play_range_by_steps();
// The speed setting's share of the pause between frames (none at 0), for plays
// without a schedule of their own.
void playback_delay();
// Told of every frame a play shows: its number, when it was due and when it was shown
// (seconds from the play's start). For the benchmark; empty by default.
using PlayFrameObserver = std::function<void(std::int32_t frame, double due_s, double shown_s)>;
void set_play_frame_observer(PlayFrameObserver observer);
// True while play_loop runs.
bool play_loop_running();
// Ends a running play loop at its next frame (a close or a new video is coming).
void request_stop_of_running_loops();

// The input boxes of the Min Frame, Max Frame and Step by buttons, and the advanced
// panel's Mark buttons. Each that changes the range redraws the overlay, so marks
// that were cleared (or now lie past the range) leave the picture at once.
void set_min_frame();
void set_max_frame();
void set_frame_step();
void mark_min_frame();
void mark_max_frame();

// Frames per second: the video-screen "FPS" menu and the graph screens' item. An
// answer above 0 becomes the open video's rate and its points' times follow; the
// program's default rate (the Defaults dialog's) stays as it is.
void set_fps_video();
void set_fps_graphs();
void rescale_times();
// The open video's rate; the times of its points are the caller's business
// (rescale_times).
void set_frame_rate(float fps);
// The open video's rate, its points' times and the Time readout following it.
void change_frame_rate(float fps);
// The largest frame analyzed (clamp_frame_range keeps it inside the video).
void set_max_frame_to(std::int32_t frame);
// The data point of the frame shown, where no video can say (the graph screens).
void set_data_index(int index);
// Point i's time as a file gives it (i inside the arrays), and the first times
// replaced by `times` (as many as the arrays hold).
void set_point_time(std::size_t i, float t);
void set_point_times(const std::vector<float>& times);

// An input-box answer as a number: nullopt for a cancel, an empty answer or text
// that is not a number.
std::optional<double> answer_number(const std::optional<QString>& answer);

// Whether the advanced "Video" frame of the control panel is showing.
bool advanced_frame_showing();
// The play direction, "Forward" or "Reverse" (state.play_reverse, shown on `Command20`).
QString play_direction();
void set_play_direction(const QString& direction);

}  // namespace zvk
