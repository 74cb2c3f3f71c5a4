#include "graphs/graph_draw.h"

#include <array>
#include <cmath>
#include <optional>

namespace zvk {

namespace {

struct Pixel {
  long x = 0, y = 0;
  bool operator==(const Pixel&) const = default;
};

Pixel pixel_of(const DrawingSurface& plot, double x, double y) {
  const QPointF p = plot.to_pixels(x, y);
  return {std::lround(p.x()), std::lround(p.y())};
}

// Drawing state of one series slot across the points.
struct SlotState {
  std::optional<Pixel> last_marker;
  std::optional<Pixel> last_tick;
  bool line_open = false;  // last_vertex is the end of the series' line so far
  double vertex_x = 0, vertex_y = 0;
  Pixel vertex_pixel;
};

}  // namespace

DrawnGraph draw_graph(DrawingSurface& plot, const GraphRecord& g, const GraphAxes& axes, int jog_selection,
                      int marker_mode, const PlotBox& box) {
  DrawnGraph out;
  const AxisRange& h = axes.horizontal;
  const AxisRange& v = axes.vertical;
  plot.set_layer(SurfaceLayer::Persistent);
  plot.clear();
  out.ends = axis_end_labels(axes);
  plot.scale(h.min, v.max, h.max, v.min);
  const TickUnits units = direction_tick_units(out.ends);

  // Markers: each label (or "*") centred on its point.
  plot.set_font(marker_font(g, marker_mode));
  const QString star = QStringLiteral("*");
  std::array<double, 5> half_width{}, lift{};
  for (int slot = 1; slot <= 5; ++slot) {
    const QString& text = marker_mode == 1 ? star : g.label(slot);
    half_width[slot - 1] = plot.text_width(text) / 2;
    lift[slot - 1] = marker_mode == 1 ? plot.text_height(text) / 4 : plot.text_height(text) / 2;
  }

  std::array<SlotState, 5> state;
  const auto finite_point = [&](int slot, int i) {
    return std::isfinite(g.times[i]) && std::isfinite(g.value(slot, i));
  };
  const auto marker = [&](int slot, int i) {
    if (!finite_point(slot, i)) return;
    SlotState& st = state[slot - 1];
    const double t = g.times[i], y = g.value(slot, i);
    const Pixel at = pixel_of(plot, t, y);
    if (st.last_marker && *st.last_marker == at) return;
    st.last_marker = at;
    plot.move_to(t - half_width[slot - 1], y + lift[slot - 1]);
    plot.draw_text(marker_mode == 1 ? star : g.label(slot));
  };
  const auto line_to_next = [&](int slot, int i) {
    SlotState& st = state[slot - 1];
    if (i >= g.n_points || !finite_point(slot, i) || !finite_point(slot, i + 1)) {
      st.line_open = false;
      return;
    }
    if (!st.line_open) {
      st.vertex_x = g.times[i];
      st.vertex_y = g.value(slot, i);
      st.vertex_pixel = pixel_of(plot, st.vertex_x, st.vertex_y);
      st.line_open = true;
    }
    const double nx = g.times[i + 1], ny = g.value(slot, i + 1);
    const Pixel next = pixel_of(plot, nx, ny);
    if (next == st.vertex_pixel) return;
    plot.line(st.vertex_x, st.vertex_y, nx, ny);
    st.vertex_x = nx;
    st.vertex_y = ny;
    st.vertex_pixel = next;
  };
  const auto component = [&](int slot, int i) { return g.has_series(slot) ? g.value(slot, i) : 0.0; };

  for (int i = 1; i <= g.n_points; ++i) {
    for (int slot = 1; slot <= 5; ++slot) {
      if (!g.has_series(slot) || (jog_selection != 0 && jog_selection != slot)) continue;
      plot.set_foreground(series_color(slot));
      if (slot != 3) {
        marker(slot, i);
        line_to_next(slot, i);
        continue;
      }
      line_to_next(slot, i);
      if (g.is_vector() && finite_point(3, i)) {
        const double m = g.value(3, i);
        const auto tick = direction_tick(g.times[i], component(1, i), component(2, i), m, units);
        const Pixel base = pixel_of(plot, g.times[i], m);
        SlotState& st = state[2];
        if (tick && std::isfinite(tick->x2) && std::isfinite(tick->y2) && !(st.last_tick && *st.last_tick == base)) {
          st.last_tick = base;
          plot.set_draw_width(2);
          plot.line(tick->x1, tick->y1, tick->x2, tick->y2);
          plot.set_draw_width(1);
        }
      }
      marker(slot, i);
    }
  }

  // The grid, in black, over the series.
  plot.set_foreground(QColor(0, 0, 0));
  out.time_ticks = grid_lines(h, box.width);
  out.value_ticks = grid_lines(v, box.height);
  for (const GridLine& line : out.time_ticks) plot.line(line.value, v.min, line.value, v.max);
  for (const GridLine& line : out.value_ticks) plot.line(h.min, line.value, h.max, line.value);

  plot.set_layer(SurfaceLayer::Temporary);
  return out;
}

}  // namespace zvk
