/*
 * Derives the mass-spring quantities from the positions and velocities or accelerations already in
 * the series. It finds the extremes of spring_positions to get the amplitude and equilibrium, then
 * fills the displacement and phase for every point. The spring constant comes from the
 * acceleration-to-displacement ratio over the inner points, and the potential, kinetic and total
 * energies follow from it. OPTION 8 reads the y series and OPTION 7 the x series.
 */
#include "analysis/spring.h"

#include "analysis/kinematics.h"
#include "analysis/rotation.h"

#include <cmath>

namespace zvk {

QString compute_spring(const AnalysisInput& in, AnalysisSeries& s) {
  const int pc = in.usable_point_count();
  // A negative count means there are no usable points, so nothing is touched and no message is
  // returned.
  if (pc < 0) return {};
  ensure_series_size(s, pc);
  const int option = in.choices.option;

  double largest = -1e50, smallest = 1e50;
  // The bound is inclusive, so pc is the index of the last point. For example, pc = 4 scans five
  // positions.
  for (int i = 0; i <= pc; ++i) {
    const double p = s.spring_positions[i];
    if (p > largest) largest = p;
    if (p < smallest) smallest = p;
  }
  // Kept in double below: the sum and difference of two floats are exact there, so the
  // extreme positions come out at exactly +-1 amplitude.
  const double amplitude = (largest - smallest) / 2;
  const double equilibrium = (largest + smallest) / 2;
  s.spring_amplitude = static_cast<float>(amplitude);
  s.spring_equilibrium = static_cast<float>(equilibrium);
  // The test is on the float, so a spread too small to survive the narrowing also counts as zero.
  // The displacements, phases, constant and energies are then left as they were.
  if (s.spring_amplitude == 0) {
    return option == 8 ? QStringLiteral("The amplitude is zero!! Is this a vertical spring?")
                       : QStringLiteral("The amplitude is zero!! Is this a horizontal spring?");
  }

  for (int i = 0; i <= pc; ++i) {
    const double d = s.spring_positions[i] - equilibrium;
    s.spring_displacements[i] = static_cast<float>(d);
    // For example, with extremes 0.10 and 0.30, the amplitude is 0.10 and the equilibrium 0.20. A
    // position of 0.25 gives d = 0.05 and u = 0.5.
    const double u = d / amplitude;
    double q = 1 - u * u;
    // At an extreme, u is ±1 and q is 0. The floor keeps sqrt(q) off zero, so the arctangent stays
    // finite near a quarter turn instead of dividing by zero.
    if (q <= 0) q = 0.00001;
    // atan(-u/sqrt(1-u²)) is -asin(u), shifted by QUARTER_TURN. At equilibrium (u = 0) the phase
    // is exactly QUARTER_TURN.
    s.angle1_values[i] = static_cast<float>(std::atan(-u / std::sqrt(q)) + QUARTER_TURN);
  }

  // k = mass x mean of |a / x|, the square of the angular frequency.
  const std::vector<float>& acc = option == 8 ? s.ay1_values : s.ax1_values;
  double total = 0;
  int count = 0;
  // The two points at each end are skipped here, matching the range where accelerations are read.
  for (int i = 2; i <= pc - 2; ++i) {
    const float x = s.spring_displacements[i];
    if (x == 0) continue;
    const double ratio = std::fabs(static_cast<double>(acc[i]) / x);
    if (!std::isfinite(ratio)) continue;  // a point left out of the kinematics
    total += ratio;
    ++count;
  }
  // With no usable point, spring_constant keeps its earlier value, and the energies below use that
  // value.
  if (count > 0) s.spring_constant = static_cast<float>(in.mass1 * total / count);

  const std::vector<float>& vel = option == 8 ? s.vy1_values : s.vx1_values;
  const double k = s.spring_constant;
  for (int i = 1; i <= pc - 1; ++i) {
    const double x = s.spring_displacements[i];
    const double v = vel[i];
    const double pe = 0.5 * k * x * x;
    const double ke = 0.5 * in.mass1 * v * v;
    s.spring_pe_values[i] = static_cast<float>(pe);
    s.spring_ke_values[i] = static_cast<float>(ke);
    // The total is the sum of the two stored floats, so it matches the displayed PE and KE exactly
    // and does not come from the unrounded doubles.
    s.spring_te_values[i] = static_cast<float>(static_cast<double>(s.spring_pe_values[i]) + s.spring_ke_values[i]);
  }
  return {};
}

}  // namespace zvk
