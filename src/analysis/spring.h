// The mass-spring pass of OPTION 7 and 8: amplitude, equilibrium, displacement from
// equilibrium, oscillation phase, spring constant and the spring energies.
#pragma once

#include "analysis/analysis_input.h"
#include "core/analysis_series.h"

#include <QString>

namespace zvk {

// Reads spring_positions (0..point_count), ax1/ay1 (2..point_count - 2) and vx1/vy1
// (1..point_count - 1) of `series`. Returns the message to show when the amplitude is
// exactly 0 ("The amplitude is zero!! Is this a horizontal spring?" in OPTION 7,
// "... vertical spring?" in OPTION 8); then only the amplitude and equilibrium are
// set. The spring constant keeps its earlier value when no point in
// 2..point_count - 2 is off equilibrium with a usable acceleration.
QString compute_spring(const AnalysisInput& in, AnalysisSeries& series);

}  // namespace zvk
