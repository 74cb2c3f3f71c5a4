// Times that an older version of the program wrote rounded to its Time readout
// (.033, .067 at 30 frames per second): recognised and made exact again, so that the
// differences of the analysis do not turn that rounding into scatter.
#pragma once

#include "analysis/analysis_input.h"

#include <optional>
#include <vector>

namespace zvk {

// The rate at which the time of every marked point i of `in` (points
// 0..usable_point_count with a position that is not UNMARKED) is i * frame_step / fps
// rounded to the digits it was written with: its shortest decimal text (".033" to
// thousandths, "4.17E-03" to hundred-thousandths). Of the rates that fit, the one
// with the fewest decimals is taken (30, 29.97, 15.15). Nothing when no rate fits
// (the video's own uneven times, a file edited by hand), when fewer than two points
// are marked, or when frame_step is not above 0.
std::optional<double> rate_of_rounded_times(const AnalysisInput& in, double frame_step);

// `in`'s times with those of the points that fit the rate replaced by
// i * frame_step / fps; the rest as they were. Empty when no rate fits.
std::vector<float> exact_times(const AnalysisInput& in, double frame_step);

}  // namespace zvk
