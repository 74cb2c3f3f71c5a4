/*
 * Finds the plotted point nearest to a click and fits a least-squares line through a run of graph
 * points. Both nearest-point searches use click_distance, so a click is judged the same way
 * whether it is compared with one series or with every shown slot. The point arrays are 1-based,
 * and fit_line, like the searches, never reads element 0.
 */
#include "graphs/graph_fit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zvk {

double click_distance(const AxisEnds& ends, double cx, double cy, double t, double v) {
  double height = ends.ytop - ends.ybottom;
  double width = ends.xright - ends.xleft;
  // A zero-length axis would otherwise give infinite or NaN terms.
  if (height == 0) height = 1;
  if (width == 0) width = 1;
  const double dy = (cy - v) / height;
  const double dx = (cx - t) / width;
  // Example: x ends 0..10, y ends 0..2, click (5, 1), point (4, 1.5): dy = -0.25 and dx = 0.1, so
  // the distance is 0.0625 + 0.01 = 0.0725.
  return dy * dy + dx * dx;
}

NearestPoint find_nearest_point(const GraphRecord& g, int jog_selection, double cx, double cy,
                                const AxisEnds& ends) {
  NearestPoint best;
  double best_distance = 1e99;
  // Points are the outer loop and slots the inner one, and the comparison is strict, so among
  // equal distances the lower point wins, then the lower slot.
  for (int i = 1; i <= g.n_points; ++i) {
    for (int slot = 1; slot <= 5; ++slot) {
      if (!g.has_series(slot) || (jog_selection != 0 && jog_selection != slot)) continue;
      const double d = click_distance(ends, cx, cy, g.times[i], g.value(slot, i));
      if (d < best_distance) {  // NaN never wins
        best_distance = d;
        best = {i, slot};
      }
    }
  }
  return best;
}

int find_nearest_index(std::span<const double> times, std::span<const double> values, int n_points, double cx,
                       double cy, const AxisEnds& ends) {
  // The count is clamped so that i never passes the last element of either span.
  const int n = std::min({n_points, static_cast<int>(times.size()) - 1, static_cast<int>(values.size()) - 1});
  int best = 0;
  double best_distance = 1e99;
  for (int i = 1; i <= n; ++i) {
    const double d = click_distance(ends, cx, cy, times[i], values[i]);
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

std::optional<LineFit> fit_line(std::span<const double> times, std::span<const double> values, int first,
                                int last) {
  if (last < first) std::swap(first, last);
  // Element 0 is never fitted, and the end is clamped to both spans. Example: first 7 and last 3
  // become the run 3..7.
  first = std::max(first, 1);
  last = std::min({last, static_cast<int>(times.size()) - 1, static_cast<int>(values.size()) - 1});
  const auto usable = [&](int i) { return std::isfinite(times[i]) && std::isfinite(values[i]); };

  int n = 0;
  double sum_x = 0, sum_y = 0, sum_xy = 0;
  for (int i = first; i <= last; ++i) {
    if (!usable(i)) continue;
    ++n;
    sum_x += times[i];
    sum_y += values[i];
    sum_xy += times[i] * values[i];
  }
  if (n == 0) return std::nullopt;
  const double mean_x = sum_x / n, mean_y = sum_y / n, mean_xy = sum_xy / n;
  double var_x = 0;
  for (int i = first; i <= last; ++i) {
    if (usable(i)) var_x += (times[i] - mean_x) * (times[i] - mean_x);
  }
  var_x /= n;
  // A single usable point also ends here, since its variance is zero.
  if (var_x == 0) return std::nullopt;

  LineFit fit;
  fit.first = first;
  fit.last = last;
  fit.count = n;
  fit.slope = static_cast<float>((mean_xy - mean_x * mean_y) / var_x);
  // The intercept comes from the slope already rounded to float, so the residuals below belong to
  // the line as stored.
  fit.intercept = static_cast<float>(mean_y - static_cast<double>(fit.slope) * mean_x);

  // Residuals of the stored line.
  double sum_e = 0;
  for (int i = first; i <= last; ++i) {
    if (usable(i)) sum_e += static_cast<double>(fit.slope) * times[i] + fit.intercept - values[i];
  }
  const double mean_e = sum_e / n;
  double var_e = 0;
  for (int i = first; i <= last; ++i) {
    if (!usable(i)) continue;
    const double e = static_cast<double>(fit.slope) * times[i] + fit.intercept - values[i] - mean_e;
    var_e += e * e;
  }
  var_e /= n;
  if (var_e != 0) {
    // The factor 2 is the program's 95 % confidence factor.
    const float slope_error = static_cast<float>(std::fabs(2 * std::sqrt(var_e / (var_x * (n - 1)))));
    fit.slope_error = slope_error;
    fit.intercept_error = static_cast<float>(std::fabs(mean_x * slope_error));
  }
  return fit;
}

}  // namespace zvk
