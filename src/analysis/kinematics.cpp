/*
 * Computes the analysis series from the marked positions. compute_kinematics clips the point
 * count, grows the series and lists the points whose time spacings cannot be differenced. It then
 * fills displacements, central-difference velocities and accelerations, and momenta for both sets,
 * and hands off to the spring or rotation pass according to the option. OPTION 9 instead builds
 * one relative displacement series in set 1's arrays and differences that. Each difference divides
 * by its own spacing and gives NaN where that spacing is unusable, and left_out_points puts those
 * cases into words. check_missing_points runs on its own input and returns the first unmarked
 * point as a ready message.
 */
#include "analysis/kinematics.h"

#include "analysis/rotation.h"
#include "analysis/spring.h"
#include "core/experiment_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zvk {

namespace {

constexpr float kUnmarked = UNMARKED;

std::string time_text(float t) {
  char buf[64];
  // Six significant digits, so a time of 0.0333333 prints as "0.0333333 s".
  std::snprintf(buf, sizeof buf, "%.6g s", static_cast<double>(t));
  return buf;
}

// Why the difference at i over points a and b (a < b) cannot be taken, or empty.
std::string spacing_problem(std::span<const float> t, int a, int b) {
  // Non-finite times are tested first because NaN never compares equal, so the equal-time test
  // below would miss them.
  for (int k : {a, b}) {
    if (!std::isfinite(t[k])) return "the time of point " + std::to_string(k) + " is not a number";
  }
  if (t[a] == t[b]) {
    return "points " + std::to_string(a) + " and " + std::to_string(b) + " have the same time (" +
           time_text(t[a]) + ")";
  }
  // Empty means neither cause applies; callers then use their own "too far apart" wording.
  return {};
}

float to_float(double v) { return static_cast<float>(v); }

double length(double x, double y) { return std::sqrt(x * x + y * y); }

void fill_displacements(std::span<const float> x, std::span<const float> y, int pc,
                        std::vector<float>& dx, std::vector<float>& dy, std::vector<float>* d) {
  for (int i = 0; i <= pc; ++i) {
    // Displacements are measured from point 0, so dx[0] and dy[0] are always 0. The difference is
    // taken in double and rounded to float only once.
    const double ddx = static_cast<double>(x[i]) - x[0];
    const double ddy = static_cast<double>(y[i]) - y[0];
    dx[i] = to_float(ddx);
    dy[i] = to_float(ddy);
    // A null d leaves the distance series untouched; OPTION 9 passes null for set 2.
    if (d) (*d)[i] = to_float(length(ddx, ddy));
  }
}

// Velocities 1..pc-1 of the positions (x, y) and accelerations 2..pc-2.
void fill_derivatives(std::span<const float> x, std::span<const float> y, std::span<const float> t,
                      int pc, std::vector<float>& vx, std::vector<float>& vy, std::vector<float>& v,
                      std::vector<float>& ax, std::vector<float>& ay, std::vector<float>& a) {
  // Velocities need a neighbour on each side, so points 0 and pc get none. With pc = 5, velocities
  // fill 1..4 and accelerations fill 2..3.
  for (int i = 1; i <= pc - 1; ++i) {
    const double dvx = first_difference(x, t, i);
    const double dvy = first_difference(y, t, i);
    vx[i] = to_float(dvx);
    vy[i] = to_float(dvy);
    v[i] = to_float(length(dvx, dvy));
  }
  for (int i = 2; i <= pc - 2; ++i) {
    // Accelerations difference the float velocities just written at i-1 and i+1, so they run only
    // from 2 to pc-2.
    const double dax = second_difference(vx, t, i);
    const double day = second_difference(vy, t, i);
    ax[i] = to_float(dax);
    ay[i] = to_float(day);
    a[i] = to_float(length(dax, day));
  }
}

}  // namespace

double first_difference_spacing(std::span<const float> t, int i) {
  // The spacing spans both neighbours: times 0, 0.033, 0.067 give dt = 0.067 at i = 1.
  const double dt = static_cast<double>(t[i + 1]) - t[i - 1];
  return usable_spacing(dt) ? dt : std::numeric_limits<double>::quiet_NaN();
}

double second_difference_spacing(std::span<const float> t, int i) {
  // The first differences at i - 1 and i + 1 belong to (t[i-2] + t[i]) / 2 and
  // (t[i] + t[i+2]) / 2.
  const double dt = (static_cast<double>(t[i + 2]) - t[i - 2]) / 2;
  // NaN rather than 0, so the division in second_difference gives NaN and not an infinity.
  return usable_spacing(dt) ? dt : std::numeric_limits<double>::quiet_NaN();
}

void ensure_series_size(AnalysisSeries& s, int point_count) {
  // Four slots beyond point_count, and at least 4 when point_count is negative. Arrays only grow:
  // new slots are 0, and existing values and any longer size stay.
  const std::size_t need = static_cast<std::size_t>(std::max(point_count, 0)) + 4;
  for (std::vector<float>* a : s.float_arrays()) {
    if (a->size() < need) a->resize(need, 0.0f);
  }
}

// NaN and both infinities fail isfinite, so only finite non-zero spacings pass.
bool usable_spacing(double spacing) { return std::isfinite(spacing) && spacing != 0; }

double first_difference(std::span<const float> values, std::span<const float> t, int i) {
  // Both differences take values at i±1; only the spacing differs, because second_difference is
  // applied to velocity series.
  return (static_cast<double>(values[i + 1]) - values[i - 1]) / first_difference_spacing(t, i);
}

double second_difference(std::span<const float> values, std::span<const float> t, int i) {
  return (static_cast<double>(values[i + 1]) - values[i - 1]) / second_difference_spacing(t, i);
}

std::vector<LeftOutPoint> left_out_points(std::span<const float> t, int point_count) {
  // Clipped to the times; an empty t gives pc = -1 and an empty list.
  const int pc = std::min(point_count, static_cast<int>(t.size()) - 1);
  std::vector<LeftOutPoint> out;
  // Entries 0 and pc stay false, but the acceleration loop only reads 1..pc-1.
  std::vector<bool> velocity_ok(static_cast<std::size_t>(std::max(pc + 1, 0)), false);
  for (int i = 1; i <= pc - 1; ++i) {
    // The same test as first_difference_spacing, so a point listed here is exactly a point whose
    // velocity is NaN.
    if (usable_spacing(static_cast<double>(t[i + 1]) - t[i - 1])) {
      velocity_ok[i] = true;
      continue;
    }
    std::string why = spacing_problem(t, i - 1, i + 1);
    if (why.empty()) why = "the times of points " + std::to_string(i - 1) + " and " + std::to_string(i + 1) +
                           " are too far apart";
    out.push_back({i, false, why + ", so point " + std::to_string(i) + " has no velocity"});
  }
  for (int i = 2; i <= pc - 2; ++i) {
    std::string why;
    // Names the neighbour that failed, preferring i-1 when both fail. Example: with i = 3 and no
    // velocity at point 2, the reason is "point 2 has no velocity".
    if (!velocity_ok[i - 1] || !velocity_ok[i + 1]) {
      why = "point " + std::to_string(velocity_ok[i - 1] ? i + 1 : i - 1) + " has no velocity";
    } else if (!usable_spacing((static_cast<double>(t[i + 2]) - t[i - 2]) / 2)) {
      why = spacing_problem(t, i - 2, i + 2);
      if (why.empty()) why = "the times of points " + std::to_string(i - 2) + " and " + std::to_string(i + 2) +
                             " are too far apart";
    } else {
      continue;
    }
    // All velocity entries are pushed before any acceleration entry, so the list is velocities
    // first, each group in index order.
    out.push_back({i, true, why + ", so point " + std::to_string(i) + " has no acceleration"});
  }
  return out;
}

AnalysisReport compute_kinematics(const AnalysisInput& in, AnalysisSeries& s) {
  AnalysisReport report;
  const int pc = in.usable_point_count();
  // Any empty array gives pc < 0: the report stays empty and the series stay as they were.
  if (pc < 0) return report;
  ensure_series_size(s, pc);
  const std::span<const float> t = in.t_values;
  // Only the first two times set time_step, so uneven later spacing is not reflected in it. With
  // fewer than two times it is 0.
  const double step = t.size() >= 2 ? static_cast<double>(t[1]) - t[0] : 0.0;
  s.time_step = to_float(step);
  s.double_time_step = to_float(2 * step);
  report.left_out = left_out_points(t, pc);

  const int option = in.choices.option;
  // For OPTION 9 with Data2 relative to Data1, these are the entered masses swapped.
  const auto [m1, m2] = in.effective_masses();

  if (option != 9) {
    fill_displacements(in.x1_values, in.y1_values, pc, s.dx1_values, s.dy1_values, &s.d1_values);
    fill_displacements(in.x2_values, in.y2_values, pc, s.dx2_values, s.dy2_values, &s.d2_values);
    fill_derivatives(in.x1_values, in.y1_values, t, pc, s.vx1_values, s.vy1_values, s.v1_values,
                     s.ax1_values, s.ay1_values, s.a1_values);
    fill_derivatives(in.x2_values, in.y2_values, t, pc, s.vx2_values, s.vy2_values, s.v2_values,
                     s.ax2_values, s.ay2_values, s.a2_values);
    // Momenta exist only where velocities do, and a NaN velocity carries into its momentum and the
    // totals. The totals add components that are already rounded to float.
    for (int i = 1; i <= pc - 1; ++i) {
      const double px1 = static_cast<double>(m1) * s.vx1_values[i];
      const double py1 = static_cast<double>(m1) * s.vy1_values[i];
      const double px2 = static_cast<double>(m2) * s.vx2_values[i];
      const double py2 = static_cast<double>(m2) * s.vy2_values[i];
      s.px1_values[i] = to_float(px1);
      s.py1_values[i] = to_float(py1);
      s.px2_values[i] = to_float(px2);
      s.py2_values[i] = to_float(py2);
      s.px_total_values[i] = to_float(static_cast<double>(s.px1_values[i]) + s.px2_values[i]);
      s.py_total_values[i] = to_float(static_cast<double>(s.py1_values[i]) + s.py2_values[i]);
    }
    if (option == 7 || option == 8) {
      // OPTION 7 takes x1 and OPTION 8 takes y1. Every point 0..pc is copied before compute_spring
      // reads them.
      const std::span<const float> p = option == 7 ? in.x1_values : in.y1_values;
      for (int i = 0; i <= pc; ++i) s.spring_positions[i] = p[i];
      report.spring_message = compute_spring(in, s);
    } else if (option == 4 || option == 5 || option == 6 || option == 10) {
      // Same times, so the same points are left out. OPTION 10 turns object 2 as well;
      // object 1 goes last so that the radius vectors and mean radius are its own.
      if (option == 10) compute_rotation_2(in, s);
      // No report is passed, so this adds no left-out entries; the ones already listed come from
      // the same times. It overwrites the velocities and accelerations computed above for set 1,
      // or set 2 in OPTION 4.
      compute_rotation(in, s);
    }
    return report;
  }

  // OPTION 9: the motion of set 1 seen from set 2 (or the reverse).
  const double sign = in.choices.data2_relative_to_data1 ? -1.0 : 1.0;
  // Set 2 displacements are still filled; d2 keeps its earlier values.
  fill_displacements(in.x2_values, in.y2_values, pc, s.dx2_values, s.dy2_values, nullptr);
  for (int i = 0; i <= pc; ++i) {
    // Example: if x1 moves from 0 to 3 and x2 from 0 to 1, dx is 2, or -2 with the sign flipped.
    const double dx = sign * ((static_cast<double>(in.x1_values[i]) - in.x1_values[0]) -
                              (static_cast<double>(in.x2_values[i]) - in.x2_values[0]));
    const double dy = sign * ((static_cast<double>(in.y1_values[i]) - in.y1_values[0]) -
                              (static_cast<double>(in.y2_values[i]) - in.y2_values[0]));
    s.dx1_values[i] = to_float(dx);
    s.dy1_values[i] = to_float(dy);
    s.d1_values[i] = to_float(length(dx, dy));
  }
  // Relative positions differ from these displacements only by a constant, so their velocities are
  // the same.
  fill_derivatives(s.dx1_values, s.dy1_values, t, pc, s.vx1_values, s.vy1_values, s.v1_values,
                   s.ax1_values, s.ay1_values, s.a1_values);
  // Only set 1 momenta are written; set 2 momenta and the totals keep their earlier values.
  for (int i = 1; i <= pc - 1; ++i) {
    s.px1_values[i] = to_float(static_cast<double>(m1) * s.vx1_values[i]);
    s.py1_values[i] = to_float(static_cast<double>(m1) * s.vy1_values[i]);
  }
  return report;
}

MissingPoint check_missing_points(const CompletenessInput& in) {
  MissingPoint r;
  const auto unmarked = [](std::span<const float> a, int k) {
    // A negative index or one beyond the array counts as unmarked, so a point_count past the data
    // reports the first point after its end.
    return k < 0 || static_cast<std::size_t>(k) >= a.size() || a[k] == kUnmarked;
  };
  const int option = in.option;
  const bool x_only = option == 7 || option == 8;
  // Only these options test set 2; the others check set 1 alone.
  const bool needs_set2 = option == 2 || option == 3 || option == 4 || option == 9 || option == 10;

  const QString set1_default = QStringLiteral("You missed a Data1 (red/blue) position at t = ");
  const QString set1_centre = QStringLiteral(
      "You chose Object 1 to be the center of a moving object.  You must mark the center in all "
      "frames analyzed.  You missed a Data1 (red/blue) position at t = ");
  QString set2_text;
  if (option == 4) {
    set2_text = QStringLiteral(
        "You chose Object 2 to be a moving point off the center of mass.  You must mark Object 2 in all "
        "frames analyzed.  You missed a Data 2 (green/yellow) position at t = ");
  } else if (option == 9) {
    set2_text = QStringLiteral(
        "You chose Data 2 (green/yellow) to be a point on a moving coordinate system.  You must mark "
        "Data 2 in all frames analyzed.  You missed a Data 2 (green/yellow) position at t = ");
  } else {
    set2_text = QStringLiteral(
        "You chose Object 2 to be a distinct object.  You must mark Object 2 in all frames analyzed.  "
        "You missed a Data 2 (green/yellow) position at t = ");
  }

  for (int k = 0; k <= in.point_count; ++k) {
    const bool set1_missing =
        unmarked(in.x1_values, k) || (!x_only && unmarked(in.y1_values, k));
    const bool set2_missing =
        needs_set2 && (unmarked(in.x2_values, k) || unmarked(in.y2_values, k));
    if (!set1_missing && !set2_missing) continue;
    r.found = true;
    r.point = k;
    // Rounded to the nearest frame. With frame_step 2.5 and k = 3, 7.5 rounds to 8 under the
    // default rounding mode.
    r.frame = in.min_frame + static_cast<int>(std::nearbyint(in.frame_step * k));
    // Example: k = 3, frame_step 2 and fps 30 give 0.2 s, shown as "0.2000".
    r.time = in.fps > 0 ? k * in.frame_step / in.fps : 0.0;
    r.time_text = QString::number(r.time, 'f', 4);
    // When both sets miss the same point, set 1 is the one reported.
    r.active_data_set = set1_missing ? 1 : 2;
    const QString& lead = set1_missing ? (option == 4 ? set1_centre : set1_default) : set2_text;
    r.message = lead + r.time_text + QStringLiteral(" seconds.");
    r.object_caption = QStringLiteral("Data Set %1").arg(r.active_data_set);
    return r;
  }

  // Reached only when every point is marked. An x_origin of exactly 0 counts as no axis placed,
  // and point stays -1.
  if ((option == 5 || option == 6 || option == 10) && in.x_origin == 0) {
    r.found = true;
    r.frame = in.min_frame;
    r.active_data_set = 1;
    r.object_caption = QStringLiteral("Data Set 1");
    r.message = QStringLiteral(
        "You chose a rotating fixed object.  You must use the Menu Item - Video Scale, then New Origin "
        "to mark the fixed axis of rotation.");
  }
  return r;
}

}  // namespace zvk
