// The slope tool's arithmetic: which plotted point a click is nearest to, and the
// least-squares line through a run of points with its error figures.
#pragma once

#include "graphs/graph_set.h"

#include <optional>
#include <span>

namespace zvk {

// The axis-end numbers the window shows (its vmax, vmin, hmin, hmax labels).
struct AxisEnds {
  double xleft = 0, xright = 1, ybottom = 0, ytop = 1;
};

// Distance of point (t, v) from a click (cx, cy), each axis measured in its own
// length so that both count equally: ((cy - v) / (ytop - ybottom))^2 +
// ((cx - t) / (xright - xleft))^2. An axis of no length counts as length 1. Not
// finite for a point that is not.
double click_distance(const AxisEnds& ends, double cx, double cy, double t, double v);

struct NearestPoint {
  int index = 0;  // graph point 1..n_points
  int slot = 0;   // 1..5; 0 when nothing was found
};

// The left click: the point nearest to (cx, cy) over every slot that is not "NA" and
// that jog_selection shows (0 all, else only that slot). Ties go to the lower point
// index, then to the lower slot. Points that are not finite are never picked.
NearestPoint find_nearest_point(const GraphRecord& record, int jog_selection, double cx, double cy,
                                const AxisEnds& ends);

// The right click: the point of `values` (graph points 1..n_points, element 0
// unused) nearest to (cx, cy); 0 when none is.
int find_nearest_index(std::span<const double> times, std::span<const double> values, int n_points, double cx,
                       double cy, const AxisEnds& ends);

struct LineFit {
  float slope = 0;
  float intercept = 0;
  // Twice the standard errors, shown as 95 % limits; empty when the points lie exactly
  // on the line (the window then keeps its earlier error figures).
  std::optional<float> slope_error;
  std::optional<float> intercept_error;
  int first = 0, last = 0;  // the run fitted, first <= last
  int count = 0;            // points that entered the sums
};

// Least squares over graph points first..last (either order) of (times, values).
// Points that are not finite are left out. Empty when fewer than two distinct times
// remain (a single point): the window then changes nothing.
std::optional<LineFit> fit_line(std::span<const double> times, std::span<const double> values, int first,
                                int last);

}  // namespace zvk
