#include "graphs/graph_draw.h"

#include <array>
#include <QLineF>

#include <algorithm>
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

// A start `from` of a text cell `size` long on an axis running lo..hi, moved just far
// enough that the whole cell lies on the axis: a marker on a point at an axis end
// would otherwise lose the half of its letter beyond the plot area's edge. A cell
// longer than the axis stays where it was.
double within_axis(double from, double size, double lo, double hi) {
  if (lo > hi) std::swap(lo, hi);
  if (size > hi - lo) return from;
  return std::clamp(from, lo, hi - size);
}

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
  std::array<double, 5> half_width{}, lift{}, height{};
  for (int slot = 1; slot <= 5; ++slot) {
    const QString& text = marker_mode == 1 ? star : g.label(slot);
    half_width[slot - 1] = plot.text_width(text) / 2;
    height[slot - 1] = plot.text_height(text);
    lift[slot - 1] = marker_mode == 1 ? height[slot - 1] / 4 : height[slot - 1] / 2;
  }

  const auto finite_point = [&](int slot, int i) {
    return std::isfinite(g.times[i]) && std::isfinite(g.value(slot, i));
  };
  const auto component = [&](int slot, int i) { return g.has_series(slot) ? g.value(slot, i) : 0.0; };

  // Series by series: a series' lines, ticks and markers share one colour, so their
  // order among themselves does not show, and each run of its line goes out as one
  // polyline.
  std::vector<QPointF> run;
  std::vector<QLineF> ticks;
  std::vector<QPointF> markers;
  for (int slot = 1; slot <= 5; ++slot) {
    if (!g.has_series(slot) || (jog_selection != 0 && jog_selection != slot)) continue;
    plot.set_foreground(series_color(slot));
    run.clear();
    ticks.clear();
    markers.clear();
    std::optional<Pixel> last_marker, last_tick, run_end;
    const auto end_run = [&] {
      if (run.size() > 1) plot.polyline(run);
      run.clear();
      run_end.reset();
    };
    for (int i = 1; i <= g.n_points; ++i) {
      if (!finite_point(slot, i)) {
        end_run();
        continue;
      }
      const double t = g.times[i], y = g.value(slot, i);
      const Pixel at = pixel_of(plot, t, y);
      if (!(last_marker && *last_marker == at)) {
        last_marker = at;
        markers.emplace_back(t, y);
      }
      // The line to the next point; a vertex on the pixel of the one before adds
      // nothing visible.
      if (i < g.n_points && finite_point(slot, i + 1)) {
        if (run.empty()) {
          run.emplace_back(t, y);
          run_end = at;
        }
        const double nt = g.times[i + 1], ny = g.value(slot, i + 1);
        const Pixel next = pixel_of(plot, nt, ny);
        if (!(run_end && *run_end == next)) {
          run.emplace_back(nt, ny);
          run_end = next;
        }
      } else {
        end_run();
      }
      if (slot == 3 && g.is_vector()) {
        const auto tick = direction_tick(t, component(1, i), component(2, i), y, units);
        if (tick && std::isfinite(tick->x2) && std::isfinite(tick->y2) && !(last_tick && *last_tick == at)) {
          last_tick = at;
          ticks.emplace_back(tick->x1, tick->y1, tick->x2, tick->y2);
        }
      }
    }
    end_run();
    if (!ticks.empty()) {
      plot.set_draw_width(2);
      // One by one: Qt strokes a batch of wide lines as one path, which is slower
      // where the ticks crowd.
      for (const QLineF& tick : ticks) plot.line(tick.x1(), tick.y1(), tick.x2(), tick.y2());
      plot.set_draw_width(1);
    }
    const QString& text = marker_mode == 1 ? star : g.label(slot);
    for (const QPointF& m : markers) {
      // The cell's top edge is at the larger value: text runs down from it.
      const double left = within_axis(m.x() - half_width[slot - 1], 2 * half_width[slot - 1], h.min, h.max);
      const double top = m.y() + lift[slot - 1], bottom = top - height[slot - 1];
      const double placed = within_axis(bottom, height[slot - 1], v.min, v.max);
      plot.move_to(left, placed == bottom ? top : placed + height[slot - 1]);
      plot.draw_text(text);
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
