// The rotation pass of OPTION 4, 5, 6 and 10: radius vectors, their mean length, an
// angle continuous through full turns, angular velocity and acceleration, motion on
// the circle of the mean radius, and the kinetic, potential and rotational energies.
#pragma once

#include "analysis/analysis_input.h"
#include "analysis/kinematics.h"
#include "core/analysis_series.h"

namespace zvk {

// The program's angles use pi to four decimals and the quarter turn 1.5708.
inline constexpr double ROTATION_PI = 3.1416;
inline constexpr double QUARTER_TURN = 1.5708;

// Angle of the radius vector (rx, ry) from the +x axis, in -pi..pi with pi = 3.1416
// (so (-1, 0) gives -3.1416 and (0, 2) gives 1.5708). A vector of zero length gives 0.
double start_angle(double rx, double ry);

// The turn from radius vector (rx0, ry0) to (rx1, ry1): the arc sine of the sine of
// the angle between them, so it is right while the turn stays below a quarter turn.
// A vector of zero length, a turn of a full quarter (sine +-1) or a value that is not
// finite gives 0, which keeps the angle continuous.
double turn_between(double rx0, double ry0, double rx1, double ry1);

// Object 1 (OPTION 5, 6, 10: Data Set 1 about the origin; OPTION 4: the Data Set 2
// point about the Data Set 1 centre of mass). Fills rx/ry, mean_radius, angle1,
// omega1, alpha1, replaces the circular-motion velocities and accelerations of set 1
// (OPTION 5, 6, 10) or set 2 (OPTION 4), and the energies: re (OPTION 5) or ke, pe,
// re, te (OPTION 4, 6). A mean radius of 0 gives no centripetal part. Points whose
// times cannot be differenced are listed in `report` (when given) and hold NaN.
void compute_rotation(const AnalysisInput& in, AnalysisSeries& series,
                      AnalysisReport* report = nullptr);

// Object 2 of OPTION 10: rx/ry from Data Set 2, angle2, omega2, alpha2. No mean
// radius, velocity or energy.
void compute_rotation_2(const AnalysisInput& in, AnalysisSeries& series);

}  // namespace zvk
