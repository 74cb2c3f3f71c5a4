// The values a run's parameters may take: the frame rate, the scale, the masses and
// the inertias. One range each, used by the window's entry boxes, the command line and
// every reader of a file that holds them (data file, parameter chunk, parameter file,
// settings), so that a value one of them refuses never comes in through another.
#pragma once

#include "core/experiment_state.h"

#include <QString>
#include <cmath>

namespace zvk {

struct ValueRange {
  const char* name;   // in messages: "frame rate"
  const char* unit;   // "frames per second"
  double least;       // the smallest value above 0
  double most;
  bool zero_allowed;  // 0 is taken as well (mass 2, the inertias: "none")

  bool contains(double v) const {
    return std::isfinite(v) && ((zero_allowed && v == 0) || (v >= least && v <= most));
  }
};

// Time lapse of one frame in about three hours up to a million frames a second; the
// times of 2^31 frames stay finite floats at either end.
inline constexpr ValueRange fps_range{"frame rate", "frames per second", 1e-4, 1e6, false};
// Video window units per metre: the 400-unit window spans 4 km to 0.4 micrometres.
inline constexpr ValueRange scale_range{"scale", "units per metre", 1e-6, 1e9, false};
inline constexpr ValueRange mass1_range{"mass 1", "kg", 1e-9, 1e9, false};
inline constexpr ValueRange mass2_range{"mass 2", "kg", 1e-9, 1e9, true};
inline constexpr ValueRange inertia_range{"inertia", "kg m^2", 1e-12, 1e9, true};

// "a number from 0.0001 to 1000000" or "0, or a number from 1e-09 to 1e+09".
QString range_text(const ValueRange& range);

// Why `p`'s rate, scale, masses or inertias are outside their ranges ("mass 1 is -5,
// not a number from 1e-09 to 1e+09 kg"); empty when all are inside. The rate is
// checked when `check_fps`.
QString parameter_range_problem(const ExperimentParams& p, bool check_fps = true);

}  // namespace zvk
