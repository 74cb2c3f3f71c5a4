#include "core/experiment_state.h"

#include "core/app_hooks.h"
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
  const std::size_t n = static_cast<std::size_t>(std::max(state.settings.max_points, 0)) + 4;
  for (auto* a : position_arrays()) a->resize(n, UNMARKED);
  state.t_values.resize(n, 0.0f);
  state.series.resize(n);
}

void clear_marks() {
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
  return static_cast<int>(std::min(arrays, static_cast<std::size_t>(state.point_count) + 1));
}

void recount_points() {
  const double step = state.params.frame_step > 0 ? state.params.frame_step : 1;
  state.point_count = static_cast<int>(std::floor((state.params.max_frame - state.params.min_frame) / step));
}

void reset_experiment() {
  state.new_origin_pending = false;
  state.params.x_origin = state.params.y_origin = 0;
  state.params.axes_angle = 0;
  state.params.inertia1 = state.params.inertia2 = 0;
  state.parameters_dialog_open = false;
  state.stop_requested = false;
  state.current_point_color = QColor(255, 0, 255);
  state.params.max_frame = 0;
  state.params.min_frame = 0;
  state.video_mode = 1;
  state.gravity = 9.8f;
  state.params.fps = state.settings.default_fps;
  state.use_frame_times = false;
  state.new_scale_pending = false;
  state.graph_count = 0;
  state.print_copies = 1;
  state.params.mass1 = 1;
  state.params.mass2 = 0;
  state.video_open = false;
  state.params.video_scale_x = state.params.video_scale_y = 400;
  state.circle_radius = 8;
  state.params.frame_step = 1;
  state.data_index = 0;
  state.active_data_set = 1;
  // Nothing computed for an earlier video survives (a spring pass that finds no
  // amplitude keeps the constant it holds).
  state.series.clear();
  clear_marks();
  ui_reset_panels();
  run_hook(app_hooks().experiment_reset);
}

}  // namespace zvk
