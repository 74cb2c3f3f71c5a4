/*
 * Turns one object's radius vectors into an angle by adding small turns to a starting angle. It
 * differences that angle into angular velocity and acceleration, and for object 1 rebuilds
 * circular-motion velocities, accelerations and energies on the mean radius. compute_rotation
 * writes rx/ry and fill_angles then reads them back. compute_rotation_2 overwrites the same rx/ry,
 * so calling it before compute_rotation, as OPTION 10 does, leaves object 1's vectors in place.
 */
#include "analysis/rotation.h"

#include <cmath>

namespace zvk {

namespace {

float to_float(double v) { return static_cast<float>(v); }

// Angle 0..pc continuous through full turns, angular velocity 1..pc-1 and angular
// acceleration 2..pc-2 of the radius vectors in s.rx_values / s.ry_values.
void fill_angles(std::span<const float> t, int pc, const AnalysisSeries& s, std::vector<float>& angle,
                 std::vector<float>& omega, std::vector<float>& alpha) {
  // Only the first angle is absolute; later ones add turns, so crossing the negative x axis keeps
  // growing past 3.1416 instead of jumping to -3.1416.
  angle[0] = to_float(start_angle(s.rx_values[0], s.ry_values[0]));
  for (int i = 1; i <= pc; ++i) {
    const double turn = turn_between(s.rx_values[i - 1], s.ry_values[i - 1], s.rx_values[i], s.ry_values[i]);
    angle[i] = to_float(angle[i - 1] + turn);
  }
  // Angular acceleration differences the float omega series, the same way linear acceleration
  // differences velocity.
  for (int i = 1; i <= pc - 1; ++i) omega[i] = to_float(first_difference(angle, t, i));
  for (int i = 2; i <= pc - 2; ++i) alpha[i] = to_float(second_difference(omega, t, i));
}

}  // namespace

double start_angle(double rx, double ry) {
  const double pi = ROTATION_PI;
  // The cases do not overlap, so at most one assigns. Example: (1, 1) gives atan(1) = 0.785.
  double angle = 0;  // a point exactly at the axis
  if (rx == 0 && ry > 0) angle = pi / 2;
  if (rx == 0 && ry < 0) angle = -pi / 2;
  if (rx > 0 && ry == 0) angle = 0;
  if (rx < 0 && ry == 0) angle = -pi;
  if (rx > 0 && ry > 0) angle = std::atan(std::fabs(ry / rx));
  if (rx < 0 && ry > 0) angle = pi - std::atan(std::fabs(ry / rx));
  if (rx < 0 && ry < 0) angle = std::atan(std::fabs(ry / rx)) - pi;
  if (rx > 0 && ry < 0) angle = -std::atan(std::fabs(ry / rx));
  return angle;
}

double turn_between(double rx0, double ry0, double rx1, double ry1) {
  // Both lengths squared under one root: the product of the two lengths.
  const double norms = std::sqrt((rx0 * rx0 + ry0 * ry0) * (rx1 * rx1 + ry1 * ry1));
  // !(norms > 0) also rejects NaN.
  if (!(norms > 0) || !std::isfinite(norms)) return 0;
  // The cross product over the lengths is the sine of the turn. (1, 0) to (1, 1) gives 1 / 1.414 =
  // 0.7071.
  const double s = (rx0 * ry1 - rx1 * ry0) / norms;
  if (!std::isfinite(s) || std::fabs(s) >= 1) return 0;
  // This is the arc sine of s: 0.7071 gives atan(1) = 0.785.
  return std::atan(s / std::sqrt(1 - s * s));
}

void compute_rotation(const AnalysisInput& in, AnalysisSeries& s, AnalysisReport* report) {
  const int pc = in.usable_point_count();
  if (pc < 0) return;
  ensure_series_size(s, pc);
  const int option = in.choices.option;
  const std::span<const float> t = in.t_values;
  if (report) {
    for (LeftOutPoint& p : left_out_points(t, pc)) report->left_out.push_back(std::move(p));
  }

  // Radius vectors: about the origin, or (OPTION 4) the point about the centre of mass.
  double radius_sum = 0;
  for (int i = 0; i <= pc; ++i) {
    // Outside OPTION 4 the positions themselves are the radius vectors about the origin.
    double rx = in.x1_values[i], ry = in.y1_values[i];
    if (option == 4) {
      rx = static_cast<double>(in.x2_values[i]) - in.x1_values[i];
      ry = static_cast<double>(in.y2_values[i]) - in.y1_values[i];
    }
    s.rx_values[i] = to_float(rx);
    s.ry_values[i] = to_float(ry);
    // Lengths are taken from the stored float vectors, so the mean matches what the angles use.
    radius_sum += std::sqrt(static_cast<double>(s.rx_values[i]) * s.rx_values[i] +
                            static_cast<double>(s.ry_values[i]) * s.ry_values[i]);
  }
  // Includes every point 0..pc: radii 1, 2 and 3 with pc = 2 give 2.
  s.mean_radius = to_float(radius_sum / (pc + 1));
  fill_angles(t, pc, s, s.angle1_values, s.omega1_values, s.alpha1_values);

  // Motion on the circle of the mean radius: set 2 in OPTION 4 (the point about the
  // centre of mass), set 1 otherwise.
  const bool set2 = option == 4;
  std::vector<float>& vx = set2 ? s.vx2_values : s.vx1_values;
  std::vector<float>& vy = set2 ? s.vy2_values : s.vy1_values;
  std::vector<float>& v = set2 ? s.v2_values : s.v1_values;
  std::vector<float>& ax = set2 ? s.ax2_values : s.ax1_values;
  std::vector<float>& ay = set2 ? s.ay2_values : s.ay1_values;
  std::vector<float>& a = set2 ? s.a2_values : s.a1_values;
  const double radius = s.mean_radius;
  const double pi = ROTATION_PI;
  for (int i = 1; i <= pc - 1; ++i) {
    const double theta = s.angle1_values[i];
    const double speed = radius * s.omega1_values[i];
    // The velocity is perpendicular to the radius, at theta plus a quarter turn. A negative omega
    // flips its direction, while v stays the magnitude.
    const double cvx = speed * std::cos(pi / 2 + theta);
    const double cvy = speed * std::sin(pi / 2 + theta);
    vx[i] = to_float(cvx);
    vy[i] = to_float(cvy);
    v[i] = to_float(std::sqrt(cvx * cvx + cvy * cvy));
  }
  for (int i = 2; i <= pc - 2; ++i) {
    const double theta = s.angle1_values[i];
    const double tangential = radius * s.alpha1_values[i];
    const double speed = v[i];
    // Points toward the axis (theta + pi) and uses the float speed stored above.
    const double centripetal = radius != 0 ? speed * speed / radius : 0.0;
    const double cax = tangential * std::cos(pi / 2 + theta) + centripetal * std::cos(pi + theta);
    const double cay = tangential * std::sin(pi / 2 + theta) + centripetal * std::sin(pi + theta);
    ax[i] = to_float(cax);
    ay[i] = to_float(cay);
    a[i] = to_float(std::sqrt(cax * cax + cay * cay));
  }

  // OPTION 10 computes no energies.
  if (option == 10) return;
  const double inertia = in.inertia1;
  const double mass = in.mass1;
  if (option == 5) {
    for (int i = 1; i <= pc - 1; ++i) {
      const double w = s.omega1_values[i];
      s.re_values[i] = to_float(0.5 * inertia * w * w);
    }
    return;
  }
  if (option != 4 && option != 6) return;
  for (int i = 1; i <= pc - 1; ++i) {
    // Height is y1 and counts only when Y is vertical. In OPTION 4 the set 1 velocities are those
    // of the kinematics pass; in OPTION 6 they are the circular ones written above.
    const double pe = in.choices.y_vertical ? mass * in.y1_values[i] * static_cast<double>(in.gravity) : 0.0;
    const double cvx = s.vx1_values[i], cvy = s.vy1_values[i];
    double ke = 0;
    switch (in.choices.direction1) {
      case Direction::XY: ke = 0.5 * mass * (cvx * cvx + cvy * cvy); break;
      case Direction::Y: ke = 0.5 * mass * cvy * cvy; break;
      case Direction::X: ke = 0.5 * mass * cvx * cvx; break;
    }
    const double w = s.omega1_values[i];
    s.pe_values[i] = to_float(pe);
    s.ke_values[i] = to_float(ke);
    s.re_values[i] = to_float(0.5 * inertia * w * w);
    // Sums the float-rounded parts.
    s.te_values[i] = to_float(static_cast<double>(s.ke_values[i]) + s.pe_values[i] + s.re_values[i]);
  }
}

void compute_rotation_2(const AnalysisInput& in, AnalysisSeries& s) {
  const int pc = in.usable_point_count();
  if (pc < 0) return;
  ensure_series_size(s, pc);
  for (int i = 0; i <= pc; ++i) {
    // Set 2 positions are used as they stand, as vectors about the origin.
    s.rx_values[i] = in.x2_values[i];
    s.ry_values[i] = in.y2_values[i];
  }
  fill_angles(in.t_values, pc, s, s.angle2_values, s.omega2_values, s.alpha2_values);
}

}  // namespace zvk
