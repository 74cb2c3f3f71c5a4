// What an analysis pass reads: the wizard's choices (option, directions, "Y is:",
// plots) and plain views of the marked data and the physical parameters. The wizard
// and the state fill these; the analysis and graph code never touch windows.
#pragma once

#include <algorithm>
#include <span>
#include <utility>

namespace zvk {

// "X direction.", "Y direction." or "X and Y directions.".
enum class Direction { X, Y, XY };

// The plot check boxes of the wizard's last page.
struct PlotChoices {
  bool plot_position = false;
  bool plot_velocity = false;
  bool plot_momentum = false;
  bool plot_acceleration = false;
  bool plot_force = false;
  bool plot_energy = false;
  bool plot_angle = false;
  bool plot_ang_vel = false;
  bool plot_ang_mom = false;
  bool plot_ang_acc = false;
  bool plot_torque = false;

  static PlotChoices all() {
    return {true, true, true, true, true, true, true, true, true, true, true};
  }
};

struct AnalysisChoices {
  int option = 1;                       // OPTION 1..10
  Direction direction1 = Direction::X;  // "Object 1 is moving in the:"
  Direction direction2 = Direction::X;  // "Object 2 is moving in the:" (not OPTION 9)
  bool y_vertical = false;              // "Y is:" "vertical." (else "horizontal.")
  // OPTION 9, "Calculate the motion of:": "Data2 relative to Data1." (else "Data1
  // relative to Data2.").
  bool data2_relative_to_data1 = false;
  PlotChoices plots;

  // OPTION 9 with "Data2 relative to Data1.": the object whose motion is shown is
  // object 2, so its mass takes the place of mass 1 while the pass and the graphs run.
  bool masses_exchanged() const { return option == 9 && data2_relative_to_data1; }
};

// The marked data and the parameters of one pass. Points run 0..point_count; arrays
// shorter than point_count + 1 shorten the pass to what they hold.
struct AnalysisInput {
  std::span<const float> t_values, x1_values, y1_values, x2_values, y2_values;
  int point_count = 0;
  // Masses as entered; the pass exchanges them itself where the choices say so.
  float mass1 = 1, mass2 = 0;
  float inertia1 = 0, inertia2 = 0;
  float gravity = 9.8f;
  AnalysisChoices choices;

  // point_count clipped to the arrays (-1 when one of them is empty).
  int usable_point_count() const {
    const std::size_t n = std::min({t_values.size(), x1_values.size(), y1_values.size(),
                                    x2_values.size(), y2_values.size()});
    return std::min(point_count, static_cast<int>(n) - 1);
  }

  // (mass 1, mass 2) as the pass and the graphs use them.
  std::pair<float, float> effective_masses() const {
    return choices.masses_exchanged() ? std::pair{mass2, mass1} : std::pair{mass1, mass2};
  }
};

}  // namespace zvk
