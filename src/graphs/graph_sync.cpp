/*
 * Ties the graph windows to the small video: a click on a graph point becomes a frame that the
 * video, readouts and step buttons follow, and a change of data index redraws a time line, or a
 * circle on a custom plot, on each graph. The pure helpers frame_of_graph_point, custom_plot_point
 * and time_line_x hold the arithmetic. The window functions read the shared experiment state and
 * graph_set(). draw_time_lines reads state.data_index, so it shows the new position only once that
 * index has been set.
 */
#include "graphs/graph_sync.h"

#include "core/control_panels.h"
#include "core/experiment_state.h"
#include "core/number_format.h"
#include "core/readouts.h"
#include "graphs/analysis_wizard.h"
#include "graphs/data_table.h"
#include "graphs/graph_screens.h"
#include "platform/controls.h"
#include "platform/surface.h"
#include "video/navigation.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QPushButton>
#include <QWidget>

#include <cmath>
#include <limits>

namespace zvk {

namespace {

// Restores the normal pointer however the handler ends.
struct BusyPointer {
  // The pointer is set busy on construction and restored in the destructor, so an early return in
  // show_point_frame still restores it.
  BusyPointer() { set_busy_pointer(true); }
  ~BusyPointer() { set_busy_pointer(false); }
};

// k is the 1-based graph number; a graph with no plot area is skipped.
void repaint_plot_area(int k) {
  if (QWidget* area = graph_plot_area(k)) area->update();
}

}  // namespace

std::optional<std::int32_t> frame_of_graph_point(PointRange range, int first_index, std::span<const float> t_values,
                                                 double fps, std::int32_t min_frame) {
  // Example: a Velocity graph, first_index 3, gives data point 3; with t = 0.1, fps 30 and
  // min_frame 5 the frame is 3 + 5 = 8.
  const int d = data_point_of(range, first_index);
  if (d < 0 || d >= static_cast<int>(t_values.size())) return std::nullopt;
  const double frame = std::nearbyint(static_cast<double>(t_values[static_cast<std::size_t>(d)]) * fps + min_frame);
  // The range is checked before the cast, because converting an out-of-range double to int32 is
  // undefined.
  if (!std::isfinite(frame) || frame < std::numeric_limits<std::int32_t>::min() ||
      frame > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(frame);
}

std::optional<int> custom_plot_point(int n_points, int point_count, int data_index) {
  const int d = data_index;
  // n_points tells which range the plot was built on: Position has point_count + 1 points,
  // Velocity point_count - 1, Acceleration point_count - 3. Example: point_count 10 and n_points 7
  // is Acceleration, so data point 2 gives plot point 1 and data point 9 gives none. The Position
  // branch checks no bounds; draw_time_lines checks the point against times.
  if (n_points == point_count + 1) return d + 1;
  if (n_points == point_count - 1 && 0 < d && d < point_count) return d;
  if (n_points == point_count - 3 && 1 < d && d < point_count - 1) return d - 1;
  return std::nullopt;
}

double time_line_x(double t, double left, double width, double build_hmax) {
  // Avoids dividing by zero or by a non-finite end, leaving t unscaled.
  if (build_hmax == 0 || !std::isfinite(build_hmax)) return t;
  // Example: t = 0.5, left 0, width 4 and build_hmax 2 give 0.5 x 4 / 2 = 1.
  return t * (width - left) / build_hmax;
}

void seek_current_frame() {
  if (!state.video_open) return;
  {
    // The busy pointer covers only the seek itself, because this block ends before the buttons
    // change.
    BusyPointer busy;
    seek_to_frame(state.current_frame);
  }
  set_enabled(control_panel().back, false);
  set_enabled(control_panel().step, true);
}

void show_point_frame(int k, int first_index) {
  const GraphSet& set = graph_set();
  // Graph numbers run from 1; a number outside the set is ignored.
  if (k < 1 || k > set.graph_count()) return;
  const GraphRecord& graph = set.graphs[static_cast<std::size_t>(k) - 1];
  BusyPointer busy;
  // Both step directions are enabled first (the first argument true is forward), and the last two
  // lines disable a direction that would pass min_frame or max_frame.
  enable_panel_step(false, true);
  enable_panel_step(true, true);
  const std::optional<std::int32_t> frame =
      frame_of_graph_point(graph.range, first_index, state.t_values, state.params.fps, state.params.min_frame);
  // With no frame, both steps stay enabled and nothing else moves.
  if (!frame) return;
  set_current_frame(*frame);
  // With a video, update_data_index derives the index after the seek; without one, the index comes
  // straight from the graph point.
  if (state.video_open) {
    seek_current_frame();
    update_data_index();
  } else {
    // No video to ask: the point itself says where the marks go.
    set_data_index(data_point_of(graph.range, first_index));
    set_readout_frame(state.current_frame);
    set_readout(readout_panel().time, format_number(static_cast<float>(state.t_values[state.data_index])));
  }
  if (state.settings.video_problems) refresh_video();
  redraw_overlay();
  const auto& p = state.params;
  // Example: max_frame 100, current_frame 98 and frame_step 5 give 103 > 100, so forward stepping
  // is disabled.
  if (p.max_frame < state.current_frame + p.frame_step) enable_panel_step(true, false);
  if (p.min_frame > state.current_frame - p.frame_step) enable_panel_step(false, false);
}

void draw_time_lines() {
  const GraphSet& set = graph_set();
  const int d = state.data_index;
  // This guard covers the time lines; custom plots are checked by custom_plot_point instead.
  const bool has_time = d >= 0 && d < static_cast<int>(state.t_values.size());
  for (int k = 1; k <= set.graph_count(); ++k) {
    DrawingSurface* plot = graph_plot_surface(k);
    if (!plot) continue;
    const GraphRecord& g = set.graphs[static_cast<std::size_t>(k) - 1];
    plot->set_draw_width(3);
    // Clearing the temporary layer removes the previous line before the new one is drawn on that
    // layer.
    plot->clear_temporary();
    plot->set_layer(SurfaceLayer::Temporary);
    const double left = plot->scale_left(), width = plot->scale_width();
    if (is_custom_plot(g)) {
      const std::optional<int> point = custom_plot_point(g.n_points, state.point_count, d);
      if (point && *point >= 1 && *point < static_cast<int>(g.times.size())) {
        // The window keeps its points as 32-bit floats.
        const double x = static_cast<float>(g.times[static_cast<std::size_t>(*point)]);
        const double y = static_cast<float>(g.value(1, *point));
        // The radius is one sixtieth of the horizontal scale width.
        plot->circle(x, y, std::abs(width) / 60, state.current_point_color);
      }
    } else if (has_time) {
      const double x = time_line_x(state.t_values[static_cast<std::size_t>(d)], left, width, g.hmax);
      const double top = plot->scale_top();
      plot->line(x, top, x, top + plot->scale_height(), state.current_point_color);
    }
    // The width goes back to 1 so later drawing on this plot is not three wide.
    plot->set_draw_width(1);
    repaint_plot_area(k);
  }
}

void focus_current_view() {
  const GraphSet& set = graph_set();
  const int view = set.current_view;
  // View 0 is the cover sheet, graph_count + 1 the data table and any other view a graph window; a
  // missing window gets no focus.
  QWidget* w = view == 0 ? cover_sheet_window()
               : view == set.graph_count() + 1 ? data_table_window()
                                                : graph_window(view);
  if (w) w->setFocus();
}

}  // namespace zvk
