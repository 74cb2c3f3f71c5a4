/*
 * Draws the video-screen and graph-screen overlays on a DrawingSurface whose coordinates are
 * window metres, set by scale(0, h, w, 0) so y grows upwards. Both passes recount the points,
 * write state.circle_radius and place origin arms, circles and crosses through the axes helpers,
 * so turned axes move every mark alike. overlay_vectors turns each data set's leading run of
 * marked points into three-point differences, scaled so the longest of each kind spans the vector
 * length, and draw_overlay paints them last.
 */
#include "marking/overlay.h"

#include "core/app_signals.h"
#include "marking/axes.h"
#include "marking/video_questions.h"
#include "platform/surface.h"

#include <algorithm>
#include <cmath>

namespace zvk {

namespace {


// The window in metres: with scale 400 it is 1 m wide and 0.75 m high, and unit_length, a tenth of
// the width, is 0.1 m.
double window_width() { return 400.0 / state.params.video_scale_x; }
double window_height() { return 300.0 / state.params.video_scale_y; }
double unit_length() { return 40.0 / state.params.video_scale_x; }


// Indexes without a bound check; callers test the point with drawn_marked first.
QPointF screen_point(const std::vector<float>& x, const std::vector<float>& y, int k) {
  return axes_to_window({x[k], y[k]}, state.params.x_origin, state.params.y_origin, state.params.axes_angle);
}

// A point drawn: marked and right of the window's left edge (with turned axes: marked
// and inside the window's width).
bool drawn_marked(const std::vector<float>& x, const std::vector<float>& y, int k) {
  // With unturned axes only the x value is tested and the y array's size is not: origin 0.2 and x
  // −0.3 give −0.1, not drawn. Turned axes also need both values to differ from UNMARKED before
  // the turned position is tested.
  if (k < 0 || static_cast<std::size_t>(k) >= x.size()) return false;
  if (state.params.axes_angle == 0) return x[k] + state.params.x_origin > 0;
  if (static_cast<std::size_t>(k) >= y.size() || x[k] == UNMARKED || y[k] == UNMARKED) return false;
  return screen_point(x, y, k).x() > 0;
}

// Where a mark's circle goes: the sum in floats as the circles have always been
// placed, unless the axes are turned.
QPointF circle_point(const std::vector<float>& x, const std::vector<float>& y, int k) {
  if (state.params.axes_angle != 0) return screen_point(x, y, k);
  return {x[k] + state.params.x_origin, y[k] + state.params.y_origin};
}

// A vector of the turned axes as the screen shows it.
QPointF screen_vector(QPointF v) {
  if (state.params.axes_angle == 0) return v;
  return axes_to_window(v, 0, 0, state.params.axes_angle);
}

// The points a drawing pass visits: all 0..point_count, or data_index alone.
std::vector<int> points_drawn(bool show_all) {
  std::vector<int> pts;
  // Bounded by stored_points(), so a data_index outside 0..stored_points()−1 yields no point at
  // all.
  const int last = stored_points() - 1;
  if (show_all) {
    for (int k = 0; k <= last; ++k) pts.push_back(k);
  } else if (state.data_index >= 0 && state.data_index <= last) {
    pts.push_back(state.data_index);
  }
  return pts;
}

void origin_mark(DrawingSurface& s, int width) {
  // Both arms are one unit_length long; the draw width goes back to 1 afterwards.
  const double ox = state.params.x_origin, oy = state.params.y_origin, l = unit_length();
  s.set_draw_width(width);
  if (state.params.axes_angle == 0) {
    s.line(ox, oy, ox + l, oy, state.set1_color);
    s.line(ox, oy, ox, oy + l, state.set1_color);
  } else {
    // The arms along the turned axes.
    const QPointF ax = axes_to_window({l, 0}, ox, oy, state.params.axes_angle);
    const QPointF ay = axes_to_window({0, l}, ox, oy, state.params.axes_angle);
    s.line(ox, oy, ax.x(), ax.y(), state.set1_color);
    s.line(ox, oy, ay.x(), ay.y(), state.set1_color);
  }
  s.set_draw_width(1);
}

// The scale points marked so far (logical units, a coordinate of 0 or less is not
// yet marked): a cross each, so the student sees the first point while placing the
// second.
void scale_points(DrawingSurface& s) {
  const double arm = 6.0 / state.params.video_scale_x;
  auto cross = [&](float lx, float ly) {
    if (lx <= 0 || ly <= 0) return;
    const double x = lx / state.params.video_scale_x, y = ly / state.params.video_scale_y;
    s.line(x - arm, y, x + arm, y, state.current_point_color);
    s.line(x, y - arm, x, y + arm, state.current_point_color);
  };
  s.set_draw_width(2);
  cross(state.scale_point1_x, state.scale_point1_y);
  cross(state.scale_point2_x, state.scale_point2_y);
  s.set_draw_width(1);
}

std::vector<QPointF> three_point_differences(const std::vector<QPointF>& p, int last) {
  // Needs last ≥ 2, since both ends read three points. Inner values are central differences, the
  // ends one-sided second-order ones, all without halving: x = 0, 1, 4, 9 gives 0, 4, 8, 12. Only
  // ratios to the largest are drawn, so the missing factor cancels.
  std::vector<QPointF> d(static_cast<std::size_t>(last) + 1);
  d[0] = -3 * p[0] + 4 * p[1] - p[2];
  for (int k = 1; k < last; ++k) d[k] = p[k + 1] - p[k - 1];
  d[last] = 3 * p[last] - 4 * p[last - 1] + p[last - 2];
  return d;
}

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

bool wants_first(VectorMode m) {
  return m == VectorMode::V || m == VectorMode::VAndA || m == VectorMode::P ||
         m == VectorMode::PAndFnet;
}
bool wants_second(VectorMode m) {
  return m == VectorMode::A || m == VectorMode::VAndA || m == VectorMode::Fnet ||
         m == VectorMode::PAndFnet;
}
bool mass_weighted(VectorMode m) {
  return m == VectorMode::P || m == VectorMode::Fnet || m == VectorMode::PAndFnet;
}

}  // namespace

VectorRun vector_run(const std::vector<float>& x, const std::vector<float>& y, int point_count,
                     double x_origin) {
  VectorRun run;
  // limit keeps every index inside both arrays and at most point_count; the run ends at the first
  // point whose x + x_origin is not positive, so a gap cuts off every later point. Example: points
  // 0..4 pass and 5 fails, giving last = 4.
  const int limit = std::min(point_count, static_cast<int>(std::min(x.size(), y.size())) - 1);
  int last = -1;
  while (last + 1 <= limit && x[last + 1] + x_origin > 0) ++last;
  run.last = std::max(last, 0);
  // Fewer than three points leave d and a empty; run.last is at least 0 either way.
  if (last < 2) return run;
  std::vector<QPointF> p;
  for (int k = 0; k <= last; ++k) p.emplace_back(x[k], y[k]);
  run.d = three_point_differences(p, last);
  run.a = three_point_differences(run.d, last);
  return run;
}

std::vector<OverlayVector> overlay_vectors() {
  std::vector<OverlayVector> out;
  const VectorMode mode = state.vector_mode;
  if (mode == VectorMode::None) return out;
  const bool weighted = mass_weighted(mode);
  const VectorRun runs[2] = {
      vector_run(state.x1_values, state.y1_values, state.point_count, state.params.x_origin),
      vector_run(state.x2_values, state.y2_values, state.point_count, state.params.x_origin)};
  // Masses weight both sets only in the mass-weighted modes; otherwise each weight is 1.
  const double weights[2] = {weighted ? state.params.mass1 : 1.0, weighted ? state.params.mass2 : 1.0};

  // One norm per kind across both sets, so the sets' vectors stay comparable: with d_max 0.5, a
  // weighted first difference of 0.25 is drawn half of lv long.
  double d_max = 0, a_max = 0;
  for (int s = 0; s < 2; ++s) {
    for (const QPointF& v : runs[s].d) d_max = std::max(d_max, length(v) * weights[s]);
    for (const QPointF& v : runs[s].a) a_max = std::max(a_max, length(v) * weights[s]);
  }

  // First differences are light blue and second light yellow when set 1 is light red; otherwise
  // light red and light green.
  const bool red_first = state.set1_color == LIGHT_RED;
  const QColor first_color = red_first ? LIGHT_BLUE : LIGHT_RED;
  const QColor second_color = red_first ? LIGHT_YELLOW : LIGHT_GREEN;
  const double lv = unit_length() * state.vector_length_factor;
  const std::vector<int> pts = points_drawn(state.show_all_points);
  const std::vector<float>* xs[2] = {&state.x1_values, &state.x2_values};
  const std::vector<float>* ys[2] = {&state.y1_values, &state.y2_values};

  for (int s = 0; s < 2; ++s) {
    const VectorRun& run = runs[s];
    if (run.last < 2) continue;
    for (int pass = 0; pass < 2; ++pass) {
      const bool second = pass == 1;
      if (second ? !wants_second(mode) : !wants_first(mode)) continue;
      const std::vector<QPointF>& diff = second ? run.a : run.d;
      const double norm = second ? a_max : d_max;
      for (int k : pts) {
        // End points are skipped: their one-sided differences are computed but never drawn.
        if (k <= 0 || k >= run.last) continue;
        const QPointF v = diff[k] * weights[s];
        // Zero-length vectors and a zero norm are skipped, which also keeps the division below
        // defined.
        if (!(length(v) > 0) || !(norm > 0)) continue;
        OverlayVector ov;
        ov.data_set = s + 1;
        ov.second_difference = second;
        ov.point = k;
        ov.from = screen_point(*xs[s], *ys[s], k);
        ov.to = ov.from + screen_vector(lv * v / norm);
        ov.color = second ? second_color : first_color;
        ov.width = state.line_width + (second ? 1 : 3);
        out.push_back(ov);
      }
    }
  }
  return out;
}

// Radius as a share of the window width: with w 1 m, size 2 gives 0.01 m, size 3 gives 0.02 m, any
// other size about 0.0067 m.
float circle_radius_for_size(int circle_size) {
  const double w = window_width();
  switch (circle_size) {
    case 2: return static_cast<float>(w / 100);
    case 3: return static_cast<float>(w / 50);
    default: return static_cast<float>(w / 150);
  }
}

void draw_overlay(DrawingSurface& s) {
  const double w = window_width(), h = window_height();
  s.scale(0, h, w, 0);

  if (state.grid_on) {
    s.set_draw_width(state.line_width);
    // Seven vertical and five horizontal lines cut the window into 8 x 6 cells.
    for (int k = 1; k <= 7; ++k) s.line(k * w / 8, 0, k * w / 8, h, state.grid_color);
    for (int k = 1; k <= 5; ++k) s.line(0, k * h / 6, w, k * h / 6, state.grid_color);
    s.set_draw_width(1);
  }

  state.circle_radius = circle_radius_for_size(state.circle_size);
  origin_mark(s, state.line_width);
  if (state.new_scale_pending) scale_points(s);

  // The points are recounted first; when only one point shows, update_data_index runs before
  // points_drawn reads data_index, so the circle follows the current frame.
  recount_points();
  if (!state.show_all_points) emit app_signals().update_data_index();
  const std::vector<int> pts = points_drawn(state.show_all_points);

  auto circles = [&](const std::vector<float>& x, const std::vector<float>& y, const QColor& fill) {
    for (int k : pts)
      if (drawn_marked(x, y, k)) {
        const QPointF p = circle_point(x, y, k);
        s.circle(p.x(), p.y(), state.circle_radius, s.foreground(), fill);
      }
  };
  auto lines = [&](const std::vector<float>& x, const std::vector<float>& y, const QColor& color) {
    for (int k : pts) {
      if (!drawn_marked(x, y, k)) continue;
      const QPointF p = screen_point(x, y, k);
      if (state.line_mode == 2 || state.line_mode == 3) s.line(p.x(), 0, p.x(), h, color);
      if (state.line_mode == 1 || state.line_mode == 3) s.line(0, p.y(), w, p.y(), color);
    }
  };

  // Paint order: set 1 circles, both sets' lines, set 2 circles, then the vectors on top.
  circles(state.x1_values, state.y1_values, state.set1_color);
  if (state.line_mode >= 1 && state.line_mode <= 3) {
    s.set_draw_width(state.line_width);
    lines(state.x1_values, state.y1_values, state.set1_color);
    lines(state.x2_values, state.y2_values, state.set2_color);
    s.set_draw_width(1);
  }
  circles(state.x2_values, state.y2_values, state.set2_color);

  for (const OverlayVector& v : overlay_vectors()) {
    s.set_draw_width(v.width);
    s.line(v.from.x(), v.from.y(), v.to.x(), v.to.y(), v.color);
  }
  s.set_draw_width(1);
}

void draw_graph_overlay(DrawingSurface& s) {
  const double w = window_width(), h = window_height();
  s.scale(0, h, w, 0);
  // Graph screens use a fixed radius of w/100 whatever circle_size is, and the current-point cross
  // reaches four radii each way.
  state.circle_radius = static_cast<float>(w / 100);
  const double c = 4 * static_cast<double>(state.circle_radius);

  origin_mark(s, 2);
  recount_points();
  const std::vector<int> pts = points_drawn(true);
  s.set_draw_width(1);
  for (int set = 0; set < 2; ++set) {
    const std::vector<float>& x = set == 0 ? state.x1_values : state.x2_values;
    const std::vector<float>& y = set == 0 ? state.y1_values : state.y2_values;
    const QColor& color = set == 0 ? state.set1_color : state.set2_color;
    for (int k : pts)
      if (drawn_marked(x, y, k)) {
        const QPointF p = circle_point(x, y, k);
        s.circle(p.x(), p.y(), state.circle_radius, color, color);
      }
  }

  auto cross = [&](double x, double y) {
    s.line(x - c, y, x + c, y, state.current_point_color);
    s.line(x, y - c, x, y + c, state.current_point_color);
  };
  s.set_draw_width(2);
  const int i = state.data_index;
  for (int set = 0; set < 2; ++set) {
    const std::vector<float>& x = set == 0 ? state.x1_values : state.x2_values;
    const std::vector<float>& y = set == 0 ? state.y1_values : state.y2_values;
    // The extra size test covers y, which drawn_marked does not check with unturned axes.
    if (drawn_marked(x, y, i) && static_cast<std::size_t>(i) < y.size()) {
      const QPointF p = circle_point(x, y, i);
      cross(p.x(), p.y());
    }
  }
  if (asked_rotation_axis_option()) cross(state.params.x_origin, state.params.y_origin);
  s.set_draw_width(1);
  emit app_signals().draw_time_lines();
}

}  // namespace zvk
