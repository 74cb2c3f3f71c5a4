// The kinematics pass (displacements, velocities, accelerations, momenta, and the
// relative motion of OPTION 9), the completeness check that runs before it, and the
// central differences every derived series shares.
#pragma once

#include "analysis/analysis_input.h"
#include "core/analysis_series.h"

#include <QString>

#include <span>
#include <string>
#include <vector>

namespace zvk {

// Grows every array of `series` that is too short for indices 0..point_count + 3.
void ensure_series_size(AnalysisSeries& series, int point_count);

// ---- Central differences -------------------------------------------------------
// Each difference divides by its own time spacing, so unevenly timed frames stay
// right. A first difference at i spans t[i+1] - t[i-1] and belongs to the middle of
// that span; a second difference spans the distance between the times of the two
// first differences it takes, (t[i+2] - t[i-2]) / 2. For evenly timed data both are
// 2 x the time step. A spacing that is zero or not finite gives NaN (never a division
// by zero).
double first_difference_spacing(std::span<const float> t, int i);
double second_difference_spacing(std::span<const float> t, int i);
bool usable_spacing(double spacing);
// (values[i+1] - values[i-1]) over the first or second difference spacing at i; NaN
// when the spacing is unusable.
double first_difference(std::span<const float> values, std::span<const float> t, int i);
double second_difference(std::span<const float> values, std::span<const float> t, int i);

// A derived point left out of a pass because its times could not be differenced.
struct LeftOutPoint {
  int index = 0;              // data point
  bool acceleration = false;  // false: its velocity (and what is formed from it)
  std::string reason;
};

// The velocity points (1..point_count - 1) and acceleration points
// (2..point_count - 2) that the times of `t` leave out, in index order, velocities
// first; an acceleration is also left out when a velocity next to it is.
std::vector<LeftOutPoint> left_out_points(std::span<const float> t, int point_count);

struct AnalysisReport {
  std::vector<LeftOutPoint> left_out;
  // "The amplitude is zero!! ..." of the mass-spring pass, or empty.
  QString spring_message;
};

// The whole pass: kinematics for sets 1 and 2 (OPTION 9: set 1 relative to set 2, or
// the reverse), then the spring analysis for OPTION 7 and 8 or the rotation analysis
// for OPTION 4, 5, 6 and 10 (OPTION 10: both objects), so the series are complete
// for the graphs. Unmarked coordinates are not tested here (the
// completeness check runs first); they enter the differences as -2000 m. Values
// outside each series' range keep what they held. `series` grows if it is too short.
AnalysisReport compute_kinematics(const AnalysisInput& in, AnalysisSeries& series);

// ---- Completeness check --------------------------------------------------------

struct CompletenessInput {
  int option = 1;
  int point_count = 0;
  double frame_step = 1;
  float fps = 30;
  int min_frame = 0;
  float x_origin = 0;
  std::span<const float> x1_values, y1_values, x2_values, y2_values;
};

struct MissingPoint {
  bool found = false;
  int point = -1;           // data point of the miss (-1: none, or the missing axis)
  int frame = 0;            // missing_point_frame: min_frame + frame_step x point
  double time = 0;          // point x frame_step / fps (0 when fps is not positive)
  QString time_text;        // the time as the message shows it, "0.0000"
  int active_data_set = 1;  // the set to make active
  QString object_caption;   // the `Object` button's caption, "Data Set 1" or "2"
  QString message;          // the message to show, empty when nothing is missing
};

// Tests the points 0..point_count of the sets the option needs (OPTION 7 and 8: x1
// only) and stops at the first unmarked one; then, for OPTION 5, 6 and 10, that a
// rotation axis was placed (x_origin not 0; the frame is then min_frame). A point
// beyond the arrays counts as unmarked.
MissingPoint check_missing_points(const CompletenessInput& in);

}  // namespace zvk
