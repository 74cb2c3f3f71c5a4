/*
 * Defines the single shared experiment record and keeps its per-point arrays bounded by
 * settings.max_points, with a negative value clamped to 0. clear_marks clips to the arrays'
 * current size, so it also works on arrays that are shorter than max_points implies.
 * reset_experiment resets the parameters and modes, clears the marks, and then refreshes the
 * panels and emits the reset signal, in that order.
 */
#include "core/experiment_state.h"

#include "core/app_signals.h"
#include "core/readouts.h"

#include <algorithm>
#include <cmath>

namespace zvk {

ExperimentState state;

namespace {

std::vector<std::vector<float>*> position_arrays() {
  return {&state.x1_values, &state.y1_values, &state.x2_values, &state.y2_values};
}

}  // namespace

void resize_data_arrays() {
  // With max_points 50, n = 54, so indices 0..53 are valid.
  const std::size_t n = static_cast<std::size_t>(std::max(state.settings.max_points, 0)) + 4;
  for (auto* a : position_arrays()) a->resize(n, UNMARKED);
  state.t_values.resize(n, 0.0f);
  state.series.resize(n);
}

void clear_marks() {
  // With max_points 50, elements 0..50 are cleared and 51..53 keep their values.
  const std::size_t last = std::min<std::size_t>(static_cast<std::size_t>(std::max(state.settings.max_points, 0)) + 1,
                                                 state.t_values.size());
  for (std::size_t i = 0; i < last; ++i) state.t_values[i] = 0;
  for (auto* a : position_arrays()) {
    const std::size_t n = std::min(last, a->size());
    std::fill(a->begin(), a->begin() + static_cast<std::ptrdiff_t>(n), static_cast<float>(UNMARKED));
  }
}

int stored_points() {
  const std::size_t arrays = std::min({state.t_values.size(), state.x1_values.size(), state.y1_values.size(),
                                       state.x2_values.size(), state.y2_values.size()});
  if (state.point_count < 0) return 0;
  // With point_count 10 there are 11 points, unless one of the arrays is shorter.
  return static_cast<int>(std::min(arrays, static_cast<std::size_t>(state.point_count) + 1));
}

void recount_points() {
  // A step of 0 or less counts as 1, which avoids a division by zero; frames 10..40 by step 2 give
  // floor(30 / 2) = 15.
  const double step = state.params.frame_step > 0 ? state.params.frame_step : 1;
  state.point_count = static_cast<int>(std::floor((state.params.max_frame - state.params.min_frame) / step));
}

void reset_experiment() {
  // Fresh parameters (scale 400, origin 0, masses 1 and 0, frames 0..0 by 1, axes
  // unturned) at the program's default rate.
  ExperimentParams fresh;
  fresh.fps = state.settings.default_fps;
  state.params = fresh;
  state.new_origin_pending = false;
  state.parameters_dialog_open = false;
  state.stop_requested = false;
  state.current_point_color = QColor(255, 0, 255);
  state.video_mode = 1;
  state.gravity = 9.8f;
  state.use_frame_times = false;
  state.new_scale_pending = false;
  state.graph_count = 0;
  state.print_copies = 1;
  state.video_open = false;
  state.circle_radius = 8;
  state.data_index = 0;
  state.active_data_set = 1;
  // Nothing computed for an earlier video survives (a spring pass that finds no
  // amplitude keeps the constant it holds).
  state.series.clear();
  // The marks keep their array size; only their contents are reset.
  clear_marks();
  ui_reset_panels();
  // The signal goes out last, after every field and the panels are reset, so listeners see the
  // fresh state.
  emit app_signals().experiment_reset();
}

}  // namespace zvk
