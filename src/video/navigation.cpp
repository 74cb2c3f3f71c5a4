#include "video/navigation.h"

#include "core/control_panels.h"
#include "core/app_signals.h"
#include "core/experiment_state.h"
#include "core/readouts.h"
#include "core/value_ranges.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "video/frame_timing.h"
#include "video/panels.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zvk {

namespace {
int g_loop_depth = 0;
bool g_abort_loops = false;
PlayFrameObserver g_frame_observer;

// Counts the running plays, so a close or a new video can end them.
struct LoopDepth {
  LoopDepth() { ++g_loop_depth; }
  ~LoopDepth() {
    if (--g_loop_depth == 0) g_abort_loops = false;
  }
  LoopDepth(const LoopDepth&) = delete;
  LoopDepth& operator=(const LoopDepth&) = delete;
};

std::int32_t to_frame(double v) {
  const double lo = std::numeric_limits<std::int32_t>::min();
  const double hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(std::nearbyint(v), lo, hi));
}

QString step_text() { return number_text(state.params.frame_step); }
}  // namespace

std::optional<double> answer_number(const std::optional<QString>& answer) {
  if (!answer) return std::nullopt;
  const QString t = answer->trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

void set_readout_frame(std::int32_t frame) { set_readout(readout_panel().frame, QString::number(frame)); }

double frame_time(std::int32_t frame) {
  return frame_time_of(frame, state.params.min_frame, state.params.fps,
                       state.use_frame_times ? &state.frame_times : nullptr);
}

void update_readouts() {
  read_position();
  state.current_time = frame_time(state.current_frame);
  set_readout(readout_panel().time, format_number(static_cast<float>(state.current_time)));
  set_readout_frame(state.current_frame);
}

void update_data_index() {
  if (!state.video_open) return;
  read_position();
  const double step = state.params.frame_step > 0 ? state.params.frame_step : 1;
  // Rounds half to even, as the index rule says.
  const double index = std::nearbyint((state.current_frame - state.params.min_frame) / step);
  state.data_index = static_cast<int>(std::clamp(index, -2147483648.0, 2147483647.0));
  state.current_time = frame_time(state.current_frame);
  set_readout(readout_panel().time, format_number(static_cast<float>(state.current_time)));
  if (state.data_index < 0 || static_cast<std::size_t>(state.data_index) >= state.t_values.size()) {
    set_readout(readout_panel().time, format_number(static_cast<float>(state.current_frame) / state.params.fps));
    set_readout_frame(state.current_frame);
    message_box(QStringLiteral("Subscript out of range"));
    return;
  }
  // The exact time, not the rounded readout: every velocity divides by differences of these.
  state.t_values[static_cast<std::size_t>(state.data_index)] = static_cast<float>(state.current_time);
  set_readout_frame(state.current_frame);
}

FrameRange clamp_range(FrameRange r, std::int64_t last_frame, double frame_step, int max_points) {
  const double step = frame_step >= 1 ? frame_step : 1;
  if (r.min_frame < 0) r.min_frame = 0;
  if (r.min_frame > last_frame - step) {
    r.min_frame = static_cast<std::int64_t>(std::floor(last_frame - step));
    r.max_frame = last_frame;
  }
  if (r.max_frame < r.min_frame) r.max_frame = r.min_frame + static_cast<std::int64_t>(std::llround(20 * step));
  if ((r.max_frame - r.min_frame) / step > max_points)
    r.max_frame = r.min_frame + static_cast<std::int64_t>(std::floor(step * max_points));
  if (r.max_frame > last_frame) r.max_frame = last_frame;
  // A video shorter than one step (or none at all) must not leave negative limits.
  if (r.min_frame < 0) r.min_frame = 0;
  if (r.max_frame < 0) r.max_frame = 0;
  if (r.max_frame < r.min_frame) r.max_frame = r.min_frame;
  return r;
}

void clamp_frame_range() {
  const FrameRange r = clamp_range({state.params.min_frame, state.params.max_frame}, state.last_frame, state.params.frame_step, state.settings.max_points);
  state.params.min_frame = static_cast<std::int32_t>(r.min_frame);
  state.params.max_frame = static_cast<std::int32_t>(r.max_frame);
  set_readout(readout_panel().max_frame, QString::number(state.params.max_frame));
  set_readout(readout_panel().min_frame, QString::number(state.params.min_frame));
}

void clamp_and_seek() {
  clamp_frame_range();
  seek_to_min_frame();
}

void step_forward() {
  if (!state.video_open) return;
  if (state.current_frame + state.params.frame_step <= state.params.max_frame) {
    apply_video_geometry();
    send_video_command(QStringLiteral("step physicsvideo wait by ") + step_text());
  }
  if (state.settings.video_problems) refresh_video();
}

void step_back() {
  if (!state.video_open) return;
  if (state.current_frame - state.params.frame_step >= state.params.min_frame) {
    apply_video_geometry();
    send_video_command(QStringLiteral("step physicsvideo reverse wait by ") + step_text());
  }
  if (state.settings.video_problems) refresh_video();
}

void step_forward_one() {
  if (!state.video_open) return;
  if (state.current_frame + 1 <= state.last_frame) {
    apply_video_geometry();
    send_video_command(QStringLiteral("step physicsvideo wait by 1"));
    if (state.mci_error == 0) state.current_frame += 1;
  }
  if (state.current_frame == state.last_frame) {
    set_enabled(control_panel().play_forward, false);
    set_enabled(control_panel().step_forward, false);
  }
}

void step_back_one() {
  if (!state.video_open) return;
  if (state.current_frame > 0) {
    apply_video_geometry();
    send_video_command(QStringLiteral("step physicsvideo reverse wait by 1"));
    if (state.mci_error == 0) state.current_frame -= 1;
  }
  if (state.current_frame == 0) {
    set_enabled(control_panel().play_back, false);
    set_enabled(control_panel().step_back, false);
  }
}

namespace {

// The schedule of a play: frame k is due k frame intervals after the first. A frame
// that decodes late is shown late and the next ones come as soon as they can until
// the schedule is met again; none is skipped.
class PlayPace {
 public:
  // `stoppable`: a set stop_requested ends the wait (the play loop); the wizard's play
  // has no stop of its own and ends only when the loops are ended or the video closes.
  explicit PlayPace(bool stoppable) : stoppable_(stoppable) { timer_.start(); }
  // Waits, letting events run, until the next frame is due; false when a stop came
  // in meanwhile (the frame is then not to be shown).
  bool wait_until_due() {
    const double interval = play_frame_interval(state.params.fps, state.settings.video_speed_delay);
    due_ = frames_ * interval;
    // Showing a frame takes a while (decoding it): start that much before it is due.
    const double start_at = due_ - std::min(lead_, interval);
    for (;;) {
      QCoreApplication::processEvents();
      if (g_abort_loops || !state.video_open || (stoppable_ && state.stop_requested)) return false;
      const double left = start_at - seconds();
      if (left <= 0) {
        started_ = seconds();
        return true;
      }
      // Sleep in short slices so a click is handled at once; spin the last bit.
      if (left > 0.002) QThread::usleep(static_cast<unsigned long>(std::min(left - 0.001, 0.005) * 1e6));
    }
  }
  void shown(std::int32_t frame) {
    const double now = seconds();
    const double cost = now - started_;
    lead_ = frames_ == 0 ? cost : 0.75 * lead_ + 0.25 * cost;
    if (g_frame_observer) g_frame_observer(frame, due_, now);
    ++frames_;
  }

 private:
  double seconds() const { return timer_.nsecsElapsed() / 1e9; }
  QElapsedTimer timer_;
  bool stoppable_;
  long long frames_ = 0;
  double due_ = 0;
  double started_ = 0;  // when the step of the frame being shown began
  double lead_ = 0;     // how long showing a frame takes, smoothed
};

}  // namespace

void set_play_frame_observer(PlayFrameObserver observer) { g_frame_observer = std::move(observer); }

void playback_delay() {
  // The speed setting's share of the wait, for callers without a schedule of their own.
  const double s = play_frame_interval(state.params.fps, state.settings.video_speed_delay) -
                   play_frame_interval(state.params.fps, 0);
  if (s <= 0) return;
  QElapsedTimer timer;
  timer.start();
  while (timer.nsecsElapsed() / 1e9 < s && !g_abort_loops) {
    QCoreApplication::processEvents();
    const double left = s - timer.nsecsElapsed() / 1e9;
    if (left > 0.002) QThread::usleep(1000);
  }
}

bool play_loop_running() { return g_loop_depth > 0; }

void request_stop_of_running_loops() {
  state.stop_requested = true;
  if (g_loop_depth > 0) g_abort_loops = true;
}

bool advanced_frame_showing() { return state.advanced_controls_showing; }

QString play_direction() { return state.play_reverse ? QStringLiteral("Reverse") : QStringLiteral("Forward"); }

void set_play_direction(const QString& direction) {
  state.play_reverse = direction == QLatin1String("Reverse");
  set_text(control_panel().play_direction, play_direction());
}

void play_loop() {
  if (!state.video_open) return;
  LoopDepth depth;
  set_enabled(control_panel().back, false);
  set_enabled(control_panel().step, false);
  const bool advanced = advanced_frame_showing();
  if (advanced) {
    state.play_from = 0;
    state.play_to = state.last_frame;
  } else {
    state.play_from = state.params.min_frame;
    state.play_to = state.params.max_frame;
  }
  read_position();
  bool reverse = play_direction() == QLatin1String("Reverse");
  PlayPace pace(true);
  // Each pass runs one direction; the caption may flip it between frames.
  for (;;) {
    bool switched = false;
    if (!reverse) {
      while (state.current_frame <= state.play_to) {
        QCoreApplication::processEvents();
        if (g_abort_loops || !state.video_open) return;
        if (play_direction() == QLatin1String("Reverse")) { switched = true; break; }
        if (state.stop_requested) { set_readout_frame(state.current_frame); return; }
        if (!pace.wait_until_due()) {
          if (g_abort_loops || !state.video_open) return;
          if (state.stop_requested) { set_readout_frame(state.current_frame); return; }
        }
        send_video_command(QStringLiteral("step physicsvideo wait by 1"));
        // A device that no longer steps ends the play: the position would stay put.
        if (state.mci_error != 0) break;
        update_readouts();
        pace.shown(state.current_frame);
        state.current_frame += 1;
      }
    } else {
      while (state.current_frame >= state.play_from) {
        QCoreApplication::processEvents();
        if (g_abort_loops || !state.video_open) return;
        if (play_direction() == QLatin1String("Forward")) { switched = true; break; }
        if (state.stop_requested) { set_readout_frame(state.current_frame); return; }
        if (!pace.wait_until_due()) {
          if (g_abort_loops || !state.video_open) return;
          if (state.stop_requested) { set_readout_frame(state.current_frame); return; }
        }
        send_video_command(QStringLiteral("step physicsvideo reverse wait by 1"));
        // A device that no longer steps ends the play: the position would stay put.
        if (state.mci_error != 0) break;
        update_readouts();
        pace.shown(state.current_frame);
        state.current_frame -= 1;
      }
    }
    if (!switched) break;
    reverse = !reverse;
  }
  // End of the range.
  if (advanced_frame_showing()) {
    if (play_direction() != QLatin1String("Forward")) {
      set_play_direction(QStringLiteral("Forward"));
      set_enabled(control_panel().play_forward, true);
      set_enabled(control_panel().step_forward, true);
      set_enabled(control_panel().play_back, false);
      set_enabled(control_panel().step_back, false);
    } else {
      set_play_direction(QStringLiteral("Reverse"));
      set_enabled(control_panel().play_back, true);
      set_enabled(control_panel().step_back, true);
      set_enabled(control_panel().play_forward, false);
      set_enabled(control_panel().step_forward, false);
    }
    set_enabled(control_panel().pause, false);
  } else {
    set_play_caption(false);
    set_play_direction(QStringLiteral("Forward"));
    show_basic_controls();
    seek_to_min_frame();
    update_readouts();
    if (state.settings.video_problems) refresh_video();
    redraw_overlay();
  }
}

void play_range_by_steps() {
  if (!state.video_open) return;
  LoopDepth depth;
  state.play_from = state.params.min_frame;
  state.play_to = state.params.max_frame;
  PlayPace pace(false);
  for (std::int32_t f = state.play_from; f <= state.play_to; ++f) {
    if (!pace.wait_until_due()) return;
    send_video_command(QStringLiteral("step physicsvideo wait by 1"));
    pace.shown(f);
  }
}

void set_min_frame() {
  const auto answer = answer_number(input_box(
      QStringLiteral("This is the minimum frame analyzed.  You may change the value by entering a new value below.  "
                     "You will lose all the data already taken."),
      QStringLiteral("Minimum frame analyzed"), QString::number(state.params.min_frame)));
  if (!answer || *answer == state.params.min_frame || *answer < 0) return;
  state.params.min_frame = to_frame(*answer);
  clamp_and_seek();
  clear_marks();
  recount_points();
  seek_to_min_frame();
  update_readouts();
  // The cleared marks leave the picture too.
  redraw_overlay();
}

void set_max_frame() {
  const auto answer = answer_number(input_box(
      QStringLiteral("This is the maximum frame analyzed.  You may change the value by entering a new value below."),
      QStringLiteral("Maximum Frame Analyzed"), QString::number(state.params.max_frame)));
  if (answer && *answer >= state.params.frame_step) {
    state.params.max_frame = to_frame(*answer);
    clamp_and_seek();
  }
  recount_points();
  seek_to_min_frame();
  update_readouts();
  redraw_overlay();
}

void set_frame_step() {
  const auto answer = answer_number(input_box(
      QStringLiteral("This is the number of frames stepped each time you press the right mouse button in the "
                     "'Physics Video' window or when you press the 'Step' or 'Back' buttons.  You may change the value "
                     "by entering a new value below.  You will lose all the data already taken."),
      QStringLiteral("Number of frames stepped."), QString::number(state.params.frame_step)));
  if (!answer || *answer == state.params.frame_step || *answer < 1) return;
  // A step beyond any video's length is as good as the largest frame number.
  state.params.frame_step = std::min(*answer, static_cast<double>(std::numeric_limits<std::int32_t>::max()));
  clamp_and_seek();
  clear_marks();
  set_readout(readout_panel().step_by, QString::number(state.params.frame_step));
  recount_points();
  seek_to_min_frame();
  update_data_index();
  redraw_overlay();
}

void mark_min_frame() {
  read_position();
  state.params.min_frame = state.current_frame;
  clamp_frame_range();
  clear_marks();
  recount_points();
  update_readouts();
  redraw_overlay();
}

void mark_max_frame() {
  read_position();
  state.params.max_frame = state.current_frame;
  clamp_frame_range();
  recount_points();
  update_readouts();
  // Marks past a lowered maximum are no longer drawn.
  redraw_overlay();
}

static std::optional<double> ask_fps(const QString& prompt) {
  return answer_number(input_box(prompt, QStringLiteral("Frames per Second"), QString::number(state.params.fps)));
}

void set_fps_video() {
  const auto answer = ask_fps(QStringLiteral(
      "This is the frames per second value.  For NTSC, this value is 30 FPS.  For PAL, this value is 25 FPS.  If you "
      "are using a high speed camera or time lapse photography, you may change the value by entering a new value "
      "below."));
  if (answer && fps_range.contains(*answer)) {
    // The rate of this video only: the program's default stays what the Defaults
    // dialog made it, so the next video's rate question names that default and not
    // this video's rate.
    change_frame_rate(static_cast<float>(*answer));
    // The times behind the vectors changed.
    redraw_overlay();
  }
}

void set_fps_graphs() {
  const auto answer = ask_fps(QStringLiteral(
      "This is the frames per second value.  For standard video cameras, this value is 30 FPS.  If you are using a "
      "high speed camera or time lapse photography, you may change the value by entering a new value below."));
  if (answer && fps_range.contains(*answer)) {
    change_frame_rate(static_cast<float>(*answer));
    emit app_signals().recompute_analysis();
  }
}

void set_frame_rate(float fps) { state.params.fps = fps; }

void change_frame_rate(float fps) {
  state.previous_fps = state.params.fps;
  set_frame_rate(fps);
  rescale_times();
}

void set_max_frame_to(std::int32_t frame) { state.params.max_frame = frame; }

void set_data_index(int index) { state.data_index = index; }

void set_point_time(std::size_t i, float t) { state.t_values[i] = t; }

void set_point_times(const std::vector<float>& times) {
  std::copy(times.begin(), times.begin() + std::min(times.size(), state.t_values.size()), state.t_values.begin());
}

void rescale_times() {
  const float ratio = state.previous_fps / state.params.fps;
  for (int i = 0; i < stored_points(); ++i) state.t_values[static_cast<std::size_t>(i)] *= ratio;
  state.current_time *= ratio;
  set_readout(readout_panel().time, format_number(static_cast<float>(state.current_time)));
}

}  // namespace zvk
