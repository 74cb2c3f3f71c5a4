/*
 * Does the area tool's arithmetic. trapezoid_step adds one signed trapezoid; add_manual_area_point
 * keeps a click-by-click total in ManualArea; automatic_area sums consecutive finite points of one
 * series.
 */
#include "graphs/graph_area.h"

#include <algorithm>
#include <cmath>

namespace zvk {

float trapezoid_step(float total, double x0, double y0, double x1, double y1) {
  // Summed in double and rounded to float only at the end: from total 0, (0, 1) to (2, 3) adds (3
  // + 1) × 2 × 0.5 = 4.
  return static_cast<float>(total + (y1 + y0) * (x1 - x0) * 0.5);
}

std::array<Segment, 3> trapezoid_outline(double x0, double y0, double x1, double y1) {
  return {Segment{x1, y1, x1, 0}, Segment{x1, y1, x0, y0}, Segment{x1, 0, x0, 0}};
}

ManualAreaStep add_manual_area_point(ManualArea& area, double x, double y) {
  ManualAreaStep step;
  // Only a click after the first adds a trapezoid; the first click just starts the area and draws
  // its vertical line.
  if (area.pending) {
    area.total = trapezoid_step(area.total, area.prev_x, area.prev_y, x, y);
    const std::array<Segment, 3> outline = trapezoid_outline(area.prev_x, area.prev_y, x, y);
    step.lines.assign(outline.begin(), outline.end());
  } else {
    area.total = 0;  // the clear of the fit display starts a new area
    step.started = true;
    step.lines = {Segment{x, y, x, 0}};
  }
  area.prev_x = x;
  area.prev_y = y;
  area.pending = true;
  step.total = area.total;
  return step;
}

float automatic_area(std::span<const double> times, std::span<const double> values, int first, int last) {
  // last is clipped to both spans and first is raised to 0, so every index read is in range.
  last = std::min({last, static_cast<int>(times.size()) - 1, static_cast<int>(values.size()) - 1});
  float total = 0;
  bool have_previous = false;
  double px = 0, py = 0;
  for (int i = std::max(first, 0); i <= last; ++i) {
    if (!std::isfinite(times[i]) || !std::isfinite(values[i])) continue;
    if (have_previous) total = trapezoid_step(total, px, py, times[i], values[i]);
    px = times[i];
    py = values[i];
    have_previous = true;
  }
  return total;
}

QString format_area(float total) { return format_scientific(total); }

}  // namespace zvk
