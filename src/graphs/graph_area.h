// The area tool's arithmetic: signed trapezoid areas between a graph and the zero
// line, over clicked points (manual) or a run of one series' points (automatic), the
// outlines that show each trapezoid, and the text of the result.
#pragma once

#include "graphs/graph_axes.h"

#include <QString>

#include <array>
#include <span>
#include <vector>

namespace zvk {

// The units line of the `area` window.
inline const QString AREA_UNITS_TEXT = QStringLiteral("in (vert units)x(horz units).");

// total + (y1 + y0) x (x1 - x0) x 0.5, kept as a 32-bit float like the window's total.
// A step to the left, or values below 0, subtract.
float trapezoid_step(float total, double x0, double y0, double x1, double y1);

// The three lines that outline one step: (x1, y1) down to (x1, 0), (x1, y1) to
// (x0, y0), and (x1, 0) to (x0, 0) on the zero line.
std::array<Segment, 3> trapezoid_outline(double x0, double y0, double x1, double y1);

// The running manual area of the graph set (area_point_pending, area_total and the
// window's previous point).
struct ManualArea {
  bool pending = false;
  float total = 0;
  double prev_x = 0, prev_y = 0;
};

struct ManualAreaStep {
  // First point of a new area: the window clears its fit display (area 0) before it
  // draws `lines`, then only the vertical line (x, y) to (x, 0); otherwise `lines`
  // is the step's trapezoid outline.
  bool started = false;
  std::vector<Segment> lines;
  float total = 0;
};

// A left click at (x, y) in graph units (not snapped to points).
ManualAreaStep add_manual_area_point(ManualArea& area, double x, double y);

// The automatic area over graph points first..last (first <= last) of one series,
// from 0: a single point gives 0. Points that are not finite are passed over, the
// trapezoid spanning the gap.
float automatic_area(std::span<const double> times, std::span<const double> values, int first, int last);

// The area as the window shows it: "0.00E+00" (2 gives 2.00E+00, 0.4 gives 4.00E-01).
QString format_area(float total);

}  // namespace zvk
