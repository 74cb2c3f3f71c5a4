// Every series the analysis derives from the marked positions (kinematics, rotation,
// energy, mass-spring) and the scalars that go with them. One instance lives in the
// experiment state; the analysis fills it, the graphs and the data table read it.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace zvk {

struct AnalysisSeries {
  // Kinematics. Displacements and spring positions exist for points 0..point_count,
  // velocities and momenta for 1..point_count - 1, accelerations for
  // 2..point_count - 2. A point whose times could not be differenced holds NaN.
  std::vector<float> dx1_values, dy1_values, dx2_values, dy2_values;
  std::vector<float> d1_values, d2_values;
  std::vector<float> vx1_values, vy1_values, vx2_values, vy2_values;
  std::vector<float> v1_values, v2_values;
  std::vector<float> ax1_values, ay1_values, ax2_values, ay2_values;
  std::vector<float> a1_values, a2_values;
  std::vector<float> px1_values, py1_values, px2_values, py2_values;
  std::vector<float> px_total_values, py_total_values;
  std::vector<float> spring_positions;

  // Rotation and energy: radius vectors and angles 0..point_count, angular velocities
  // and energies 1..point_count - 1, angular accelerations 2..point_count - 2.
  std::vector<float> rx_values, ry_values;
  std::vector<float> angle1_values, omega1_values, alpha1_values;
  std::vector<float> angle2_values, omega2_values, alpha2_values;
  std::vector<float> ke_values, pe_values, re_values, te_values;

  // Mass-spring: displacement from equilibrium 0..point_count (the phase goes to
  // angle1_values), energies 1..point_count - 1.
  std::vector<float> spring_displacements;
  std::vector<float> spring_pe_values, spring_ke_values, spring_te_values;

  // Scalars. time_step is t[1] - t[0] and double_time_step twice that: the spacing of
  // evenly timed data, shown for reference (each difference uses its own spacing).
  float time_step = 0;
  float double_time_step = 0;
  float mean_radius = 0;
  float spring_amplitude = 0;
  float spring_equilibrium = 0;
  float spring_constant = 0;

  static constexpr std::size_t array_count = 41;

  // Every array above, in declaration order.
  std::array<std::vector<float>*, array_count> float_arrays() {
    return {&dx1_values, &dy1_values, &dx2_values, &dy2_values, &d1_values, &d2_values,
            &vx1_values, &vy1_values, &vx2_values, &vy2_values, &v1_values, &v2_values,
            &ax1_values, &ay1_values, &ax2_values, &ay2_values, &a1_values, &a2_values,
            &px1_values, &py1_values, &px2_values, &py2_values, &px_total_values, &py_total_values,
            &spring_positions,
            &rx_values, &ry_values, &angle1_values, &omega1_values, &alpha1_values,
            &angle2_values, &omega2_values, &alpha2_values,
            &ke_values, &pe_values, &re_values, &te_values,
            &spring_displacements, &spring_pe_values, &spring_ke_values, &spring_te_values};
  }

  // Sizes every array to `n` elements (max_points + 4, so indices 0..max_points + 3
  // are valid), keeping the values of surviving elements; new elements are 0.
  void resize(std::size_t n) {
    for (std::vector<float>* a : float_arrays()) a->resize(n, 0.0f);
  }

  // Size of the arrays (they are always sized together).
  std::size_t size() const { return dx1_values.size(); }

  // Every element back to 0 and the scalars to their start values; sizes stay.
  void clear() {
    for (std::vector<float>* a : float_arrays()) a->assign(a->size(), 0.0f);
    time_step = double_time_step = mean_radius = 0;
    spring_amplitude = spring_equilibrium = spring_constant = 0;
  }
};

}  // namespace zvk
